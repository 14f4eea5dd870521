// The handling lab's table: each car driven by scripted players through the world's
// controls. `bench_handling [attempts [buttons|analogue|rest]]` (spin attempts per car,
// default 100; a section name prints only that part).
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "content/cars.h"
#include "content/demo_run.h"
#include "content/handling_lab.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/assists.h"
#include "platform/vehicle/car_controller.h"

namespace tolvan {
namespace {

using SetUp = std::function<void(CarController&)>;

struct Variant {
  const char* name;
  SetUp setUp;
};

SetUp Preset(AssistPreset p) {
  return [p](CarController& c) { c.assists = AssistsFor(p, c.assistTuning); };
}
SetUp StrongWithout(float AssistSettings::*part) {
  return [part](CarController& c) {
    c.assists = AssistsFor(AssistPreset::Strong, c.assistTuning);
    c.assists.*part = 0;
  };
}
std::vector<Variant> ButtonVariants() {
  return {{"default assist (strong)", Preset(AssistPreset::Strong)},
          {"medium assist", Preset(AssistPreset::Medium)},
          {"strong, counter-steer off", StrongWithout(&AssistSettings::counterSteer)},
          {"strong, yaw damping off", StrongWithout(&AssistSettings::yawDamping)},
          {"strong, stabiliser off", StrongWithout(&AssistSettings::stabiliser)},
          {"assists off", Preset(AssistPreset::Off)}};
}
SetUp AssistsOff() { return Preset(AssistPreset::Off); }
SetUp DefaultAssist() { return Preset(AssistPreset::Strong); }

const float kEntries[] = {60, 80, 100, 120, 140};

void Header(const char* title) {
  std::printf("\n%s\n%-10s", title, "car");
  for (float e : kEntries) std::printf(" %14.0f", e);
  std::printf("\n");
}

// Per entry: seconds at 30–60° (of 10) / longest unbroken, S when spun.
void BandRow(int car, LabPlayer player, const SetUp& setUp) {
  std::printf("%-10s", LabCarName(car).c_str());
  for (float e : kEntries) {
    LabDrive d;
    d.car = car;
    d.entryKmh = e;
    d.player = player;
    d.setUp = setUp;
    LabResult r = RunLabDrive(d);
    char cell[32];
    std::snprintf(cell, sizeof cell, "%4.1f/%4.1f%s", r.bandSeconds, r.longestBand, r.spun ? " S" : "  ");
    std::printf(" %14s", cell);
  }
  std::printf("\n");
}

void Run(int attempts, const std::string& only) {
  auto want = [&](const char* section) { return only.empty() || only == section; };
  const int cars = LabCarCount();
  std::printf("handling lab: seconds at 30-60 deg and 40 km/h or more in a 10 s window / longest unbroken (S: spun)\n");
  std::printf("entry speeds in km/h across; handbrake kick entries unless said otherwise\n");
  for (const Variant& v : ButtonVariants()) {
    if (!want("buttons")) break;
    Header(("button player, " + std::string(v.name)).c_str());
    for (int c = 0; c < cars; ++c) BandRow(c, LabPlayer::Buttons, v.setUp);
  }
  if (want("analogue")) {
    Header("analogue player, assists off");
    for (int c = 0; c < cars; ++c) BandRow(c, LabPlayer::Analogue, AssistsOff());
  }
  if (!only.empty() && only != "rest") return;

  std::printf(
      "\npower-over entries, no handbrake, default assist and off: max angle in deg (K: past 30 deg within 3 s)\n%-10s",
      "car");
  for (float e : {50.0f, 60.0f, 80.0f, 100.0f}) std::printf(" %9.0f", e);
  std::printf("\n");
  for (int c = 0; c < 2 * cars; ++c) {
    std::printf("%-10s%s", LabCarName(c / 2).c_str(), c % 2 ? " off    " : " default");
    for (float e : {50.0f, 60.0f, 80.0f, 100.0f}) {
      LabDrive d;
      d.car = c / 2;
      d.entryKmh = e;
      d.player = LabPlayer::PowerOver;
      d.setUp = c % 2 ? AssistsOff() : DefaultAssist();
      LabResult r = RunLabDrive(d);
      char cell[24];
      std::snprintf(cell, sizeof cell, "%5.0f%s", r.maxAngle, r.kicked ? " K" : "  ");
      std::printf(" %9s", cell);
    }
    std::printf("\n");
  }

  std::printf("\nfast drifts, 140 km/h entry: longest unbroken 35-50 deg in s (button default / analogue off)\n");
  for (int c = 0; c < cars; ++c) {
    LabDrive d;
    d.car = c;
    d.entryKmh = 140;
    d.setUp = DefaultAssist();
    float b = RunLabDrive(d).longestFast;
    d.player = LabPlayer::Analogue;
    d.setUp = AssistsOff();
    float a = RunLabDrive(d).longestFast;
    std::printf("%-10s %5.1f / %5.1f\n", LabCarName(c).c_str(), b, a);
  }

  std::printf(
      "\nthrottle-on exit: a held 80 km/h slide, then the front wheels pointed along the front's travel and the gas "
      "held; "
      "seconds to under 15 deg (S: spun, -: stays out), assists off / default\n");
  for (int c = 0; c < cars; ++c) {
    std::printf("%-10s", LabCarName(c).c_str());
    for (const SetUp& s : {AssistsOff(), DefaultAssist()}) {
      LabDrive d;
      d.car = c;
      d.entryKmh = 80;
      d.player = LabPlayer::Analogue;
      d.letGoAt = 4;
      d.setUp = s;
      LabResult r = RunLabDrive(d);
      char cell[24];
      if (r.spun)
        std::snprintf(cell, sizeof cell, "S");
      else if (r.straightened < 0)
        std::snprintf(cell, sizeof cell, "-");
      else
        std::snprintf(cell, sizeof cell, "%.1f", r.straightened);
      std::printf(" %6s", cell);
    }
    std::printf("\n");
  }

  std::printf(
      "\nspins per 100 attempts (button player, random entries 40-140 km/h, both ways; default / off) "
      "and median 30-60 deg seconds\n");
  for (int c = 0; c < cars; ++c) {
    std::printf("%-10s", LabCarName(c).c_str());
    for (const SetUp& s : {DefaultAssist(), AssistsOff()}) {
      int spins = 0;
      std::vector<float> held;
      for (int k = 0; k < attempts; ++k) {
        LabDrive d;
        d.car = c;
        d.seed = uint32_t(k + 1);
        d.turn = k % 2 ? -1 : 1;
        d.entryKmh = 40.0f + float((k * 37) % 101);
        d.setUp = s;
        LabResult r = RunLabDrive(d);
        spins += r.spun;
        held.push_back(r.bandSeconds);
      }
      std::sort(held.begin(), held.end());
      float med = held.empty() ? 0 : held[held.size() / 2];
      std::printf("  %5.1f spins, median %4.1f s", 100.0f * float(spins) / float(std::max(attempts, 1)), med);
    }
    std::printf("\n");
  }

  std::printf("\nstraight line: 0-100 km/h s, top speed km/h, braking 100-0 m\n");
  for (int c = 0; c < cars; ++c) {
    LabStraight s = RunLabStraight(c);
    std::printf("%-10s %5.2f %6.1f %6.1f\n", LabCarName(c).c_str(), s.zeroTo100, s.topSpeed, s.brakingDistance);
  }

  std::printf("\ndrift track, autopilot: lap s, drifting s, longest s, hits\n");
  for (int c = 0; c < cars && c < int(CarSpecs().size()); ++c) {
    for (int digital = 0; digital < 2; ++digital) {
      World w;
      w.log().SetSink([](const std::string&) {});
      DemoOptions o;
      o.carIndex = c;
      o.digital = digital == 1;
      DemoResult r = RunDemoLap(w, o);
      std::printf("%-10s %-9s %s %6.1f %6.1f %5.1f %3d\n", LabCarName(c).c_str(), digital ? "buttons" : "analogue",
                  r.completed ? "lap" : "DNF", r.lapTime, r.driftSeconds, r.longestDrift, r.crashes);
    }
  }
}

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
  int attempts = argc > 1 ? std::atoi(argv[1]) : 100;
  tolvan::Run(attempts, argc > 2 ? argv[2] : "");
  return 0;
}
