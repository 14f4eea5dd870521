#pragma once
// The real game for a benchmark: booted headless on a fresh data folder of its own (gone
// with it), its log quiet, the privacy policy accepted as on an earlier start.
#include <filesystem>
#include <functional>
#include <string>

#include "app/lib/game_setup.h"
#include "platform/runtime/world.h"

namespace tolvan {

class BootedGame {
 public:
  static constexpr float kFrame = 1 / 60.f;

  explicit BootedGame(const std::string& tag);
  ~BootedGame();
  BootedGame(const BootedGame&) = delete;
  BootedGame& operator=(const BootedGame&) = delete;

  bool ok() const { return game.world != nullptr; }
  World& w() { return *game.world; }
  bool Active(const char* scene);
  // Frames until `done` holds, for at most `seconds` of game frames; whether it held.
  bool RunUntil(double seconds, const std::function<bool()>& done);

  std::filesystem::path dir;
  Game game;
};

}  // namespace tolvan
