// The handling lab's table: each car driven by scripted players through the world's
// controls. `bench_handling [attempts [section [plot folder]]]`: spin attempts per car
// (default 100); a section name (buttons, shape, manoeuvres, devices, rest, sweeper, plots) prints
// only that part; `plots` writes slip-angle traces as CSV and SVG into the folder.
#include <algorithm>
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

// Gives back a function to run on a car later: the preset is captured by value, while the tuning
// is read from whichever car it is applied to.
SetUp Preset(AssistPreset p) {
  return [p](CarController& c) { c.assists = AssistsFor(p, c.assistTuning); };
}
SetUp AssistsOff() { return Preset(AssistPreset::Off); }
SetUp DefaultAssist() { return Preset(AssistPreset::Medium); }

// Entry speeds in km/h. Header and the rows both loop over this list, so a speed added here gets
// its column in both.
const float kEntries[] = {40, 60, 80, 100, 120, 140};

// The first column is 10 wide and each speed takes a space and 12 more; rows printed under this
// heading must use the same widths to line up.
void Header(const char* title) {
  std::printf("\n%s\n%-10s", title, "car");
  for (float e : kEntries) std::printf(" %12.0f", e);
  std::printf("\n");
}

// Per entry: seconds at 30–60° (of 10) / longest unbroken, S when spun.
void BandRow(int car, LabPlayer player, const SetUp& setUp) {
  std::printf("%-10s", LabCarName(car).c_str());
  for (float e : kEntries) {
    LabResult r = RunLabDrive(LabDriveFor(car, e, player, setUp));
    char cell[32];
    // The two spaces stand in for " S", so the numbers stay in line whether or not the car spun.
    // 7.5 s in the band, 4.2 s unbroken and a spin print as " 7.5/ 4.2 S", 11 characters in a cell
    // of 12.
    std::snprintf(cell, sizeof cell, "%4.1f/%4.1f%s", r.bandSeconds, r.longestBand, r.spun ? " S" : "  ");
    std::printf(" %12s", cell);
  }
  std::printf("\n");
}

std::string Secs(float s, bool spun) {
  char cell[16];
  if (spun)
    std::snprintf(cell, sizeof cell, "S");
  else if (s < 0)
    std::snprintf(cell, sizeof cell, "-");
  else
    std::snprintf(cell, sizeof cell, "%.2f", s);
  return cell;
}

// Spins per 100 of `attempts` drives made by `make(k)`.
float SpinRate(int attempts, const std::function<bool(int)>& spins) {
  int n = 0;
  // Each true adds one. The callers build the whole attempt from k, so a second run repeats the
  // same attempts and two tables can be compared.
  for (int k = 0; k < attempts; ++k) n += spins(k);
  // The max keeps zero attempts from dividing by zero; the rate is then 0. 7 spins in 50 attempts
  // give 14.
  return 100.0f * float(n) / float(std::max(attempts, 1));
}

// Three assist settings for the button player, then the stick player with assists off, each as a
// table of BandRow lines under its own Header.
void Buttons(int cars) {
  std::printf("button player (150 ms): seconds at 30-60 deg, 25 km/h or more, of 10 / longest unbroken (S: spun)\n");
  struct Variant {
    const char* name;
    SetUp setUp;
  };
  for (const Variant& v :
       {Variant{"default assist (medium)", DefaultAssist()}, Variant{"strong assist", Preset(AssistPreset::Strong)},
        Variant{"assists off", AssistsOff()}}) {
    Header(("button player, " + std::string(v.name)).c_str());
    for (int c = 0; c < cars; ++c) BandRow(c, LabPlayer::Buttons, v.setUp);
  }
  Header("stick player (150 ms), assists off");
  for (int c = 0; c < cars; ++c) BandRow(c, LabPlayer::Analogue, AssistsOff());
}

// Two tables: how long a slide lasts on the gas alone, then how far pedal and steering move a held
// slide.
void Shape(int cars) {
  Header("kick, then only the gas (default assist): seconds until the slide leaves 30-60 deg (-: never)");
  for (int c = 0; c < cars; ++c) {
    std::printf("%-10s", LabCarName(c).c_str());
    for (float e : kEntries) {
      LabResult r = RunLabDrive(LabDriveFor(c, e, LabPlayer::GasOnly, DefaultAssist()));
      std::printf(" %12s", Secs(r.leftBand, r.spun).c_str());
    }
    std::printf("\n");
  }
  std::printf(
      "\nheld slide, button player, default assist, 80 km/h entry: mean angle deg with full gas / no gas (analogue "
      "pedal), and the stick player's path radius m steering 10 deg into the turn / 10 deg counter\n");
  // Start beyond any real angle, so the first car sets both ends of the span printed last.
  float lo = 1e9f, hi = -1e9f;
  for (int c = 0; c < cars; ++c) {
    LabDrive d = LabDriveFor(c, 80, LabPlayer::Buttons, DefaultAssist());
    // Must run before holdGas is set: this is the player's own pedal work, and the same d is then
    // changed for the full-gas and no-gas drives.
    LabResult plain = RunLabDrive(d);
    d.holdGas = 1;
    LabResult on = RunLabDrive(d);
    d.holdGas = 0;
    LabResult off = RunLabDrive(d);
    LabDrive s = LabDriveFor(c, 80, LabPlayer::Analogue, DefaultAssist());
    // Positive bias steers into the turn and negative counter to it, the order of the two radii in
    // the heading.
    s.steerBias = 10;
    LabResult into = RunLabDrive(s);
    s.steerBias = -10;
    LabResult counter = RunLabDrive(s);
    lo = std::min(lo, plain.meanAngle);
    hi = std::max(hi, plain.meanAngle);
    // "moves" is the full-gas angle less the no-gas one: 48 and 39 deg give 9.0. The last figure
    // is the counter radius over the into radius, or 0 when there is no radius to divide by.
    std::printf("%-10s held %5.1f  gas %5.1f / %5.1f (moves %5.1f)  radius %6.1f / %6.1f (x%.2f)\n",
                LabCarName(c).c_str(), plain.meanAngle, on.meanAngle, off.meanAngle, on.meanAngle - off.meanAngle,
                into.pathRadius, counter.pathRadius, into.pathRadius > 0 ? counter.pathRadius / into.pathRadius : 0.0f);
  }
  std::printf("span of the cars' held angles: %.1f deg\n", hi - lo);
}

// One LabDrive per car serves all the manoeuvres, changed between drives, so the order of the
// steps below matters.
void Manoeuvres(int cars, int attempts) {
  std::printf(
      "\nmanoeuvres from a held 80 km/h slide (button player, default assist): switch-back s to 5 deg the other way, "
      "spins per 100 over entries 60-120; exits s to under 15 deg, lift and centre / gas and centre\n");
  for (int c = 0; c < cars; ++c) {
    LabDrive d = LabDriveFor(c, 80, LabPlayer::Buttons, DefaultAssist());
    d.manoeuvre = LabManoeuvre::SwitchBack;
    LabResult sw = RunLabDrive(d);
    // The lambda copies d while it still holds SwitchBack, and SpinRate runs it at once; it has to
    // stay ahead of the change to ExitLift.
    float spins = SpinRate(attempts, [&](int k) {
      LabDrive a = d;
      a.seed = uint32_t(k + 1);
      a.turn = k % 2 ? -1 : 1;
      // 37 and 61 share no factor, so 61 attempts in a row meet each whole speed from 60 to 120
      // once, in mixed order: k = 0, 1, 2, 3 give 60, 97, 73, 110.
      a.entryKmh = 60.0f + float((k * 37) % 61);
      // The manoeuvre starts at 3.0, 3.4, 3.8, 4.2 or 4.6 s, so it does not always meet the slide
      // at the same moment.
      a.manoeuvreAt = 3.0f + float(k % 5) * 0.4f;
      return RunLabDrive(a).spun;
    });
    d.manoeuvre = LabManoeuvre::ExitLift;
    LabResult lift = RunLabDrive(d);
    d.manoeuvre = LabManoeuvre::ExitGas;
    LabResult gas = RunLabDrive(d);
    std::printf("%-10s switch %5s  %5.1f spins   exit %5s / %5s\n", LabCarName(c).c_str(),
                Secs(sw.switched, sw.spun).c_str(), spins, Secs(lift.straightened, lift.spun).c_str(),
                Secs(gas.straightened, gas.spun).c_str());
  }
}

// Rows are cars and columns tap lengths in seconds; heading and cells are both 9 characters wide.
void Devices(int cars, int attempts) {
  std::printf("\nd-pad taps at 100 km/h with the gas held, default assist: spins per 100 by tap length\n%-10s", "car");
  const float taps[] = {0.05f, 0.1f, 0.2f, 0.3f};
  for (float t : taps) std::printf(" %7.2fs", t);
  std::printf("\n");
  for (int c = 0; c < cars; ++c) {
    std::printf("%-10s", LabCarName(c).c_str());
    // The seeds start at 1 again for every tap length, so the columns of a row differ by the
    // length alone.
    for (float t : taps)
      std::printf(" %8.1f",
                  SpinRate(attempts, [&](int k) { return RunLabTaps(c, 100, t, uint32_t(k + 1), DefaultAssist()); }));
    std::printf("\n");
  }
}

// The drift track's sweeper: each car kicked into its 130 m bend, the window ending
// where the bend does. Per entry: seconds at 30-60 deg / longest unbroken, S spun or W
// into the wall, then the widest it ran off the centre line (+ outside, - inside).
void Sweeper(int cars) {
  const float entries[] = {80, 100, 120, 140};
  std::printf(
      "\nsweeper (the drift track's 130 m bend), default assist: seconds at 30-60 deg on the bend / longest unbroken "
      "(S: spun, W: hit the wall), seconds on the bend, widest m off the centre line (+ out, - in)\n%-18s",
      "car");
  // The 18 characters before the speeds match the name, space and player columns of the rows (10 +
  // 1 + 7).
  for (float e : entries) std::printf(" %22.0f", e);
  std::printf("\n");
  for (int c = 0; c < cars; ++c) {
    for (LabPlayer p : {LabPlayer::Buttons, LabPlayer::Analogue}) {
      std::printf("%-10s %-7s", LabCarName(c).c_str(), p == LabPlayer::Buttons ? "buttons" : "stick");
      for (float e : entries) {
        LabDrive d = LabDriveFor(c, e, p, DefaultAssist());
        // The one change from the drives of the other tables: the ground is the bend.
        d.ground = LabGround::Sweeper;
        LabResult r = RunLabDrive(d);
        char cell[48];
        // Keeps the larger of the two excursions and gives the inside one a minus: wide 3.2 and
        // inside 1.1 give +3.2, wide 0.5 and inside 2.0 give -2.0. A tie counts as outside.
        float off = r.wide >= r.inside ? r.wide : -r.inside;
        // One letter has to do for both mishaps: a car that spun and also hit the wall shows S.
        std::snprintf(cell, sizeof cell, "%3.1f/%3.1f%s %3.1fs %+5.1fm", r.bandSeconds, r.longestBand,
                      r.spun ? "S" : (r.hit ? "W" : " "), r.bendSeconds, off);
        std::printf(" %22s", cell);
      }
      std::printf("\n");
    }
  }
}

// The tables that need no section of their own. Those using `attempts` are the random entries; the
// others make one drive per cell.
void Rest(int cars, int attempts) {
  std::printf(
      "\npower-over entries, no handbrake, default assist and off: max angle in deg (K: past 30 deg within 3 s)\n%-10s",
      "car");
  // The loop over the rows below repeats this list of speeds; change both together.
  for (float e : {50.0f, 60.0f, 80.0f, 100.0f}) std::printf(" %9.0f", e);
  std::printf("\n");
  // Two rows per car: c / 2 is the car and an odd c means assists off, so c = 5 is car 2 without
  // assists.
  for (int c = 0; c < 2 * cars; ++c) {
    std::printf("%-10s%s", LabCarName(c / 2).c_str(), c % 2 ? " off    " : " default");
    for (float e : {50.0f, 60.0f, 80.0f, 100.0f}) {
      LabResult r = RunLabDrive(LabDriveFor(c / 2, e, LabPlayer::PowerOver, c % 2 ? AssistsOff() : DefaultAssist()));
      char cell[24];
      std::snprintf(cell, sizeof cell, "%5.0f%s", r.maxAngle, r.kicked ? " K" : "  ");
      std::printf(" %9s", cell);
    }
    std::printf("\n");
  }

  std::printf("\nfast drifts, 140 km/h entry: longest unbroken 35-50 deg in s (button default / stick off)\n");
  for (int c = 0; c < cars; ++c) {
    float b = RunLabDrive(LabDriveFor(c, 140, LabPlayer::Buttons, DefaultAssist())).longestFast;
    float a = RunLabDrive(LabDriveFor(c, 140, LabPlayer::Analogue, AssistsOff())).longestFast;
    std::printf("%-10s %5.1f / %5.1f\n", LabCarName(c).c_str(), b, a);
  }

  std::printf(
      "\nthrottle-on exit: a held 80 km/h slide, then the front wheels pointed along the front's travel and the gas "
      "held; seconds to under 15 deg (S: spun, -: stays out), assists off / default\n");
  for (int c = 0; c < cars; ++c) {
    std::printf("%-10s", LabCarName(c).c_str());
    // Off comes first here, as the heading says; the random entries further down print default
    // first.
    for (const SetUp& s : {AssistsOff(), DefaultAssist()}) {
      LabDrive d = LabDriveFor(c, 80, LabPlayer::Analogue, s);
      // The player holds the slide for 4 s before the exit begins.
      d.letGoAt = 4;
      LabResult r = RunLabDrive(d);
      std::printf(" %6s", Secs(r.straightened, r.spun).c_str());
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
        // 101 is prime, so 101 attempts would meet each whole speed from 40 to 140 once: k = 1, 2,
        // 3 give 77, 114, 50. The default 100 attempts miss just 104 km/h.
        LabDrive d = LabDriveFor(c, 40.0f + float((k * 37) % 101), LabPlayer::Buttons, s);
        d.seed = uint32_t(k + 1);
        d.turn = k % 2 ? -1 : 1;
        LabResult r = RunLabDrive(d);
        spins += r.spun;
        // Kept for spun drives too, so the median covers all attempts and not just the good ones.
        held.push_back(r.bandSeconds);
      }
      std::sort(held.begin(), held.end());
      // Needs the sorted list. With an even count it takes the upper of the middle two: of 100
      // values, index 50. No attempts give 0.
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
  // The lab's count alone is not enough here, since carIndex is also held below the number of
  // entries in CarSpecs.
  for (int c = 0; c < cars && c < int(CarSpecs().size()); ++c) {
    for (int digital = 0; digital < 2; ++digital) {
      // A new world for every lap, so nothing carries over from one car or control type to the
      // next.
      World w;
      // Drops the log lines handed to this sink, which would otherwise be able to break up the
      // table.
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

// One slip-angle trace per car, as CSV and as an SVG of lines (time across, slip in the
// turn's sense up, the 30-60 band shaded).
void Plot(const std::string& folder, const std::string& name, const char* title, LabDrive d, int cars) {
  std::vector<std::vector<float>> traces;
  for (int c = 0; c < cars; ++c) {
    std::vector<float> t;
    // d is Plot's own copy, so setting the car and the trace here leaves the caller's drive as it
    // was.
    d.car = c;
    const int turn = d.turn >= 0 ? 1 : -1;
    // Turns the sign so that a slide into the turn plots upwards: with turn 1 a slip of -45 is
    // stored as 45. The callback holds a reference to t, which ends with this pass, so it must be
    // set anew before each drive.
    d.trace = [&t, turn](int, const CarController& car) { t.push_back(-float(turn) * car.SlipAngle()); };
    RunLabDrive(d);
    traces.push_back(t);
  }
  // If the CSV cannot be opened it is skipped and the SVG is still tried.
  if (FILE* f = std::fopen((folder + "/" + name + ".csv").c_str(), "w")) {
    std::fprintf(f, "t");
    for (int c = 0; c < cars; ++c) std::fprintf(f, ",%s", LabCarName(c).c_str());
    std::fprintf(f, "\n");
    // 60 samples a second. The first is taken as the end of the first step, hence i + 1: row 0 is
    // 0.017 s and row 59 is 1.000 s.
    for (size_t i = 0; i < size_t(d.window * 60); ++i) {
      std::fprintf(f, "%.3f", double(i + 1) / 60.0);
      // A trace that ended early still gets its comma, so later cars stay in their own columns.
      for (auto& t : traces) i < t.size() ? std::fprintf(f, ",%.2f", double(t[i])) : std::fprintf(f, ",");
      std::fprintf(f, "\n");
    }
    std::fclose(f);
  }
  const float W = 800, H = 400, x0 = 50, y0 = 20, pw = 720, ph = 340, lo = -90, hi = 90;
  // Time 0 falls at x = 50 and the end of the window at x = 770.
  auto X = [&](float t) { return x0 + pw * t / d.window; };
  // SVG counts y downwards, so the angle is taken from hi: 90 deg is y = 20, 0 is 190 and -90 is
  // 360. Steeper angles are clamped to the edge of the plot.
  auto Y = [&](float a) { return y0 + ph * (hi - std::clamp(a, lo, hi)) / (hi - lo); };
  FILE* f = std::fopen((folder + "/" + name + ".svg").c_str(), "w");
  if (!f) return;
  std::fprintf(
      f,
      "<svg xmlns='http://www.w3.org/2000/svg' width='%.0f' height='%.0f' font-family='sans-serif' font-size='12'>\n",
      W, H);
  std::fprintf(f, "<rect width='100%%' height='100%%' fill='white'/>\n");
  // A rect starts at its top edge, which is the 60 deg line: y = 76.7, height 56.7, down to 30 deg
  // at 133.3. It is drawn before the grid and traces so that they lie over it.
  std::fprintf(f, "<rect x='%.0f' y='%.1f' width='%.0f' height='%.1f' fill='#e8f4e8'/>\n", x0, Y(60), pw,
               Y(30) - Y(60));
  for (float a = lo; a <= hi; a += 30)
    std::fprintf(f, "<line x1='%.0f' y1='%.1f' x2='%.0f' y2='%.1f' stroke='#ccc'/><text x='5' y='%.1f'>%.0f</text>\n",
                 x0, Y(a), x0 + pw, Y(a), Y(a) + 4, a);
  for (int s = 0; s <= int(d.window); ++s)
    std::fprintf(f, "<text x='%.1f' y='%.0f'>%d s</text>\n", X(float(s)) - 8, y0 + ph + 16, s);
  if (d.manoeuvre != LabManoeuvre::None)
    std::fprintf(f, "<line x1='%.1f' y1='%.0f' x2='%.1f' y2='%.0f' stroke='#888' stroke-dasharray='4'/>\n",
                 X(d.manoeuvreAt), y0, X(d.manoeuvreAt), y0 + ph);
  // Six colours, taken in turn by trace and legend alike; a seventh car would get the first again.
  const char* colours[] = {"#d62728", "#1f77b4", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b"};
  for (size_t c = 0; c < traces.size(); ++c) {
    std::fprintf(f, "<polyline fill='none' stroke-width='1.5' stroke='%s' points='", colours[c % 6]);
    for (size_t i = 0; i < traces[c].size(); ++i)
      std::fprintf(f, "%.1f,%.1f ", X(float(i + 1) / 60.0f), Y(traces[c][i]));
    // Closes the points attribute left open above, then writes the car's name in its colour. Names
    // stand 90 apart: x = 60, 150, 240.
    std::fprintf(f, "'/>\n<text x='%.0f' y='%.0f' fill='%s'>%s</text>\n", x0 + 10 + 90 * float(c), y0 + 14,
                 colours[c % 6], LabCarName(int(c)).c_str());
  }
  std::fprintf(f, "<text x='%.0f' y='%.0f'>%s (slip angle deg, into the turn up)</text>\n</svg>\n", x0 + 10, H - 6,
               title);
  std::fclose(f);
}

// An empty section name prints every table but writes no plots: those are compared with `only`
// directly, so files appear just when asked for by name.
void Run(int attempts, const std::string& only, const std::string& folder) {
  auto want = [&](const char* section) { return only.empty() || only == section; };
  const int cars = LabCarCount();
  if (want("buttons")) Buttons(cars);
  if (want("shape")) Shape(cars);
  if (want("manoeuvres")) Manoeuvres(cars, attempts);
  if (want("devices")) Devices(cars, attempts);
  if (want("rest")) Rest(cars, attempts);
  if (want("sweeper")) Sweeper(cars);
  if (only == "plots") {
    LabDrive d;
    d.entryKmh = 80;
    d.setUp = DefaultAssist();
    d.player = LabPlayer::GasOnly;
    Plot(folder, "kick_then_gas", "80 km/h kick, then only the gas, default assist", d, cars);
    // The second plot keeps the speed and assists set above and changes the rest. A manoeuvre
    // other than None also draws the dashed line at its start time.
    d.player = LabPlayer::Buttons;
    d.manoeuvre = LabManoeuvre::SwitchBack;
    Plot(folder, "switch_back", "80 km/h held slide, switch-back with the gas held at 4 s, default assist", d, cars);
  }
}

}  // namespace
}  // namespace tolvan

int main(int argc, char** argv) {
  // atoi gives 0 for text that is no number; the spin rates and medians then print as 0.
  int attempts = argc > 1 ? std::atoi(argv[1]) : 100;
  // The folder is the current one unless given, and Plot opens its files there without making it.
  tolvan::Run(attempts, argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : ".");
  return 0;
}
