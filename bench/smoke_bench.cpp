// What tyre smoke costs a frame: twenty cars held in the same slide on the drift track,
// drawn at 1280×720 on Mesa's software rasteriser at each quality level, with no car
// smoking, with only the player's smoking, and with all twenty smoking. The slides
// are forced (each car's velocity is set every physics step to circle at a fixed slip),
// so the three cases carry the same physics and differ only in the smoke.
//
//   bench_smoke [--seconds S] [--quality N] [--screenshots DIR]
//
// --screenshots writes each case's last frame, and at Medium the player's smoke alone at
// 12, 20 and 35 degrees of slip.
//
// Set LP_NUM_THREADS to the rasteriser threads to measure (4 for a small machine).
#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/lib/booted_game.h"
#include "bench/lib/screen_walk.h"
#include "content/cars.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "platform/render/virtual_display.h"
#include "platform/render/window.h"
#include "platform/runtime/object.h"
#include "platform/runtime/pointer.h"
#include "platform/runtime/render_components.h"
#include "platform/vehicle/car_controller.h"
#include "session/player_car.h"

using namespace tolvan;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 1.0f / 60;
constexpr int kCars = 20;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Processor time of all the process's threads (the rasteriser's too): steadier than the
// wall clock on a busy machine.
double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

// Waits for the rasteriser to finish the frame, so each frame's time is its own.
void Finish() {
  static auto fn = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  if (fn) fn();
}

// Holds a car on a circle round `centre` at `speed`, its nose turned `slip` into the
// turn: the tyres see the same slide every step whatever the handling does with it.
class ForcedSlide : public Component {
 public:
  Vec3 centre;
  float radius = 6, speed = 13, slipDeg = 35;  // 47 km/h
  void FixedUpdate() override {
    auto* rb = object().GetComponent<Rigidbody>();
    if (!rb) return;
    Vec3 p = transform().position();
    Vec3 out{p.x - centre.x, 0, p.z - centre.z};
    float r = std::max(out.Length(), 0.1f);
    out = out * (1 / r);
    Vec3 tangent{-out.z, 0, out.x};  // anticlockwise seen from above
    Vec3 v = tangent * speed + out * ((radius - r) * 2);
    rb->SetVelocity({v.x, rb->velocity().y, v.z});
    // Turning with the circle, and back towards the set slip when the tyres pull it off.
    float turn = slipDeg * kDeg2Rad;
    Vec3 want = tangent * std::cos(turn) - out * std::sin(turn);
    Vec3 nose = transform().forward();
    nose = Vec3{nose.x, 0, nose.z}.Normalized();
    float error = std::atan2(Cross(nose, want).y, Dot(nose, want));
    rb->SetAngularVelocity({0, -speed / radius + 6 * error, 0});
  }
};

struct Case {
  const char* what;
  int smoking;  // cars whose smoke is on, nearest first
};

struct Result {
  std::vector<double> frames;  // ms, each frame finished before the next
  double cpuMs = 0;            // processor time of all threads, summed over the frames
  double particlesMs = 0;      // the particle pass, from frames timed pass by pass
  int particles = 0;
  double Cpu() const { return frames.empty() ? 0 : cpuMs / double(frames.size()); }
  double Median() const {
    std::vector<double> v = frames;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  }
};

void Frame(World& w, Renderer& r, GameWindow& win) {
  w.Frame(kStep);
  r.Render(w, win.screen());
  win.Swap();
}

// Adds `seconds` of frames to `res`, after the smoke has built up to its steady state.
void Measure(World& w, Renderer& r, GameWindow& win, double seconds, Result& res) {
  for (int i = 0; i < 90; ++i) Frame(w, r, win);
  double cpu0 = CpuMs();
  auto t0 = Clock::now();
  for (int n = 0; Ms(t0, Clock::now()) < seconds * 1000 || n < 10; ++n) {
    auto t = Clock::now();
    Frame(w, r, win);
    Finish();
    res.frames.push_back(Ms(t, Clock::now()));
  }
  res.cpuMs += CpuMs() - cpu0;
  res.particles = r.stats().particles;
}

double TimeParticlePass(World& w, Renderer& r, GameWindow& win) {
  r.SetPassTiming(true);
  constexpr int kTimed = 30;
  double ms = 0;
  for (int i = 0; i < kTimed; ++i) {
    Frame(w, r, win);
    ms += r.stats().passMs[int(RenderPass::Particles)] / kTimed;
  }
  r.SetPassTiming(false);
  return ms;
}

}  // namespace

namespace {

bool RunUntil(BootedGame& g, double seconds, const std::function<bool()>& done) { return g.RunUntil(seconds, done); }

// Through the menus into the first drift level, its fly-over skipped.
bool EnterTrack(BootedGame& g) {
  World& w = g.w();
  if (!WalkToMainMenu(w) || !WalkToGarage(w)) return false;
  for (const char* c : {"PlayButton", "NextChannel", "Level1", "TVPlay"})
    if (!TapWhenShown(w, c)) return false;
  if (!RunUntil(g, 20, [&] {
        Object* hud = w.Find("GameplayCanvas");
        return g.Active("DriftTrack") && hud && hud->activeInHierarchy() && PlayerCar(w);
      }))
    return false;
  RunUntil(g, 2, [&] { return FindActiveControl(w, "SkipIntroButton") != nullptr; });
  if (Object* skip = FindActiveControl(w, "SkipIntroButton")) {
    w.pointers().Tap(*skip);
    w.Frame(kStep);
  }
  RunUntil(g, 1, [] { return false; });
  return true;
}

// The player's car circles wide on the track under the game's own chase camera; the
// nineteen others circle tight on the open sand beside it, 25 to 100 m off, so the camera
// sweeps over them: some near, some far, some out of view. Returns the cars' tyre-smoke
// emitters, the player's first.
std::vector<std::vector<ParticleSystem*>> StageSlides(World& w) {
  Object* player = PlayerCar(w);
  Vec3 p = player->transform().position();
  Vec3 f = player->transform().forward();
  f = Vec3{f.x, 0, f.z}.Normalized();
  Vec3 right{f.z, 0, -f.x};
  std::vector<Object*> cars{player};
  std::vector<Object*> templates = BuildCarTemplates(w);
  for (int i = 1; i < kCars; ++i) cars.push_back(&w.Instantiate(*templates[size_t(i) % templates.size()]));
  std::vector<std::vector<ParticleSystem*>> smoke;
  for (int i = 0; i < kCars; ++i) {
    auto& slide = cars[size_t(i)]->AddComponent<ForcedSlide>();
    // Clockwise seen from above is the circle's right turn: the centre lies to the right.
    Vec3 at = p;
    if (i == 0) {
      slide.radius = 15;
      slide.centre = p + right * slide.radius;
    } else {
      int k = i - 1;  // a grid of five along the track by four across the sand
      at = p + f * (-45.0f + 25.0f * float(k % 5)) + right * (40.0f + 16.0f * float(k / 5));
      slide.centre = at + right * slide.radius;
    }
    Vec3 out = (at - slide.centre).Normalized();
    Vec3 tangent{-out.z, 0, out.x};
    float turn = slide.slipDeg * kDeg2Rad;
    Vec3 nose = tangent * std::cos(turn) - out * std::sin(turn);  // turned into the turn
    auto* cc = cars[size_t(i)]->GetComponent<CarController>();
    cc->usePlayerInput = false;
    cc->useExternalInputs = true;
    cc->externalInputs = {};
    cc->Teleport(at + Vec3{0, 0.4f, 0}, Quat::LookRotation(nose));
    std::vector<ParticleSystem*> mine;
    for (const char* name : {"TyreSmokeL", "TyreSmokeR"})
      if (Transform* t = cars[size_t(i)]->transform().Find(std::string("Body/") + name))
        if (auto* ps = t->object().GetComponent<ParticleSystem>()) mine.push_back(ps);
    smoke.push_back(mine);
  }
  return smoke;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each row as it is measured
  double seconds = 3;
  int only = -1;
  std::string shots;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--quality") && i + 1 < argc)
      only = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--screenshots") && i + 1 < argc)
      shots = argv[++i];
  }
  VirtualDisplay xvfb;
  std::string err;
  if (!xvfb.Start(1280, 720, err)) {
    std::fprintf(stderr, "bench_smoke: %s\n", err.c_str());
    return 1;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_smoke: SDL video: %s\n", SDL_GetError());
    return 1;
  }
  int rc = 0;
  {
    GameWindow win;
    Renderer renderer;
    if (!win.Open("bench_smoke", 1280, 720, false, false, err) || !renderer.Init(win.es(), err)) {
      std::fprintf(stderr, "bench_smoke: %s\n", err.c_str());
      SDL_Quit();
      return 1;
    }
    SDL_GL_SetSwapInterval(0);
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("%dx%d, rasteriser threads %s\n", win.screen().width, win.screen().height, threads ? threads : "all");
    BootedGame game("bench_smoke");
    if (!game.ok() || !EnterTrack(game)) {
      std::fprintf(stderr, "bench_smoke: the drift track did not come\n");
      rc = 1;
    } else {
      World& w = game.w();
      auto smoke = StageSlides(w);
      const Case cases[] = {{"no smoke", 0}, {"player only", 1}, {"twenty cars", kCars}};
      std::printf("\n%d cars circling at 47 km/h, 35 degrees of slip, the chase camera on the player's\n", kCars);
      std::printf(
          "(median frame; processor time of all threads a frame; the particle pass from frames timed pass by pass)\n");
      std::printf("%-8s %-12s %9s %9s %9s %9s\n", "quality", "smoking", "frame ms", "cpu ms", "pass ms", "sprites");
      for (int q = 0; q < int(w.device().qualityLevels().size()); ++q) {
        if (only >= 0 && q != only) continue;
        w.device().SetQualityLevel(q);
        const std::string level = w.device().currentQuality().name;
        // The cases take turns, round after round, so the shared machine's drift falls
        // on all three alike; each figure is the median of all its frames.
        Result res[3];
        auto show = [&](const Case& c) {
          for (int i = 0; i < kCars; ++i)
            for (ParticleSystem* ps : smoke[size_t(i)]) {
              ps->Clear();
              ps->SetEnabled(i < c.smoking);
            }
        };
        constexpr int kRounds = 4;
        for (int round = 0; round < kRounds; ++round)
          for (int k = 0; k < 3; ++k) {
            show(cases[k]);
            Measure(w, renderer, win, seconds / kRounds, res[k]);
            if (round + 1 == kRounds) res[k].particlesMs = TimeParticlePass(w, renderer, win);
            if (round + 1 == kRounds && !shots.empty()) {
              std::vector<uint8_t> px;
              ScreenInfo s = win.screen();
              renderer.Render(w, s);
              std::string file = shots + "/smoke_" + level + "_" + std::to_string(cases[k].smoking) + ".png";
              if (!renderer.ReadPixels(s, px) || !WritePng(file, s.width, s.height, px, err))
                std::fprintf(stderr, "bench_smoke: %s\n", err.c_str());
            }
          }
        // The player's smoke alone at a small, a middling and a full slide, for looking at.
        if (!shots.empty() && q == 1) {
          auto* slide = PlayerCar(w)->GetComponent<ForcedSlide>();
          show(cases[1]);
          for (float slip : {12.0f, 20.0f, 35.0f}) {
            slide->slipDeg = slip;
            for (int i = 0; i < 150; ++i) Frame(w, renderer, win);
            std::vector<uint8_t> px;
            ScreenInfo s = win.screen();
            renderer.Render(w, s);
            std::string file = shots + "/slip_" + std::to_string(int(slip)) + ".png";
            if (!renderer.ReadPixels(s, px) || !WritePng(file, s.width, s.height, px, err))
              std::fprintf(stderr, "bench_smoke: %s\n", err.c_str());
          }
          slide->slipDeg = 35;
        }
        for (int k = 0; k < 3; ++k)
          std::printf("%-8s %-12s %9.2f %9.2f %9.2f %9d\n", level.c_str(), cases[k].what, res[k].Median(), res[k].Cpu(),
                      res[k].particlesMs, res[k].particles);
        auto added = [&](int k, double (Result::*f)() const) { return (res[k].*f)() - (res[0].*f)(); };
        std::printf("%-8s added by the smoke: one car %.2f ms (cpu %.2f), twenty %.2f ms (cpu %.2f)\n", level.c_str(),
                    added(1, &Result::Median), added(1, &Result::Cpu), added(2, &Result::Median),
                    added(2, &Result::Cpu));
      }
    }
  }
  SDL_Quit();
  return rc;
}
