#pragma once
// The real game in a fresh data folder, driven frame by frame: boot to the menu, then
// straight into the drift track in the chosen mode and level with the starter car.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/lib/game_setup.h"
#include "content/cars.h"
#include "flow/shared_object.h"
#include "profile/player_inventory.h"
#include "session/mini_game_controller.h"

namespace tolvan::testing {

constexpr float kFrame = 1.0f / 60.0f;

class RealGame {
 public:
  // `settings`, when given, is the --settings JSON the game starts with.
  explicit RealGame(const std::string& tag, const std::string& settings = {}) {
    dir = std::filesystem::temp_directory_path() / ("tolvan-run-" + std::to_string(::getpid()) + "-" + tag);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    AppOptions o;
    o.headless = true;
    o.dataDir = dir.string();
    if (!settings.empty()) {
      std::ofstream(dir / "settings.json") << settings;
      o.settingsFile = (dir / "settings.json").string();
    }
    std::string error;
    game = MakeGame(o, error);
    world().log().SetSink([](const std::string&) {});
    world().prefs().SetInt("PolicyAgreed", 1);  // accepted on an earlier start
    Until(15, [this] { return Active("MainMenu"); });
  }
  ~RealGame() {
    game = {};
    std::filesystem::remove_all(dir);
  }
  RealGame(const RealGame&) = delete;

  World& world() { return *game.world; }
  bool Active(const char* name) {
    Scene* s = world().scenes().GetActiveScene();
    return s && s->name == name;
  }
  // Runs frames until `done` holds or `seconds` of real (unscaled) time have passed.
  bool Until(double seconds, const std::function<bool()>& done) {
    double end = world().time().unscaledTime + seconds;
    while (world().time().unscaledTime < end) {
      world().Frame(kFrame);
      if (done()) return true;
    }
    return false;
  }
  void Seconds(double s) {
    Until(s, [] { return false; });
  }

  // Into the drift track, as the garage sends a player there with car `carIndex`.
  bool Drive(int mode, int level, int carIndex = 0) {
    World& w = world();
    w.prefs().SetInt("Mode", mode);
    w.prefs().SetInt("levelNo", level);
    const CarSpec& spec = CarSpecs()[size_t(carIndex)];
    SharedObject::Instance->CarIndex = carIndex;
    SharedObject::Instance->CarSuspension = spec.defaultSuspension;
    SharedObject::Instance->CarCamber = spec.minCamber;
    PlayerInventory::Instance->CurrentHealthPoints = int(spec.healthPoints);
    w.scenes().LoadScene("DriftTrack");
    return Until(5, [this] { return Active("DriftTrack") && MiniGameController::Instance; });
  }
  MiniGameController& run() { return *MiniGameController::Instance; }

  std::filesystem::path dir;
  Game game;
};

}  // namespace tolvan::testing
