/*
 * Boots a game into a temporary folder named by the tag, and drives it through the shared
 * frame-stepping helpers.
 */
#include "bench/lib/booted_game.h"

#include "bench/lib/screen_walk.h"

namespace tolvan {

BootedGame::BootedGame(const std::string& tag) : dir(std::filesystem::temp_directory_path() / tag) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  AppOptions o;
  o.dataDir = dir.string();
  std::string error;
  game = MakeGame(o, error);
  // Without a world ok() is false, and w() must not be called.
  if (!game.world) return;
  w().log().SetSink([](const std::string&) {});
  w().prefs().SetInt("PolicyAgreed", 1);
}

BootedGame::~BootedGame() {
  // Dropping the game first lets its destructors run before the folder goes.
  game = {};
  std::filesystem::remove_all(dir);
}

bool BootedGame::Active(const char* scene) { return SceneActive(w(), scene); }

bool BootedGame::RunUntil(double seconds, const std::function<bool()>& done) {
  return RunFramesUntil(w(), seconds, done);
}

}  // namespace tolvan
