#include "bench/lib/booted_game.h"

namespace tolvan {

BootedGame::BootedGame(const std::string& tag) : dir(std::filesystem::temp_directory_path() / tag) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  AppOptions o;
  o.dataDir = dir.string();
  std::string error;
  game = MakeGame(o, error);
  if (!game.world) return;
  w().log().SetSink([](const std::string&) {});
  w().prefs().SetInt("PolicyAgreed", 1);
}

BootedGame::~BootedGame() {
  game = {};
  std::filesystem::remove_all(dir);
}

bool BootedGame::Active(const char* scene) {
  Scene* s = w().scenes().GetActiveScene();
  return s && s->name == scene;
}

bool BootedGame::RunUntil(double seconds, const std::function<bool()>& done) {
  for (int i = 0; i < int(seconds * 60); ++i) {
    if (done()) return true;
    w().Frame(kFrame);
  }
  return done();
}

}  // namespace tolvan
