#pragma once
// The automation script: one command a line, `#` starts a comment (README lists them).
// Both runners use it; the windowed one supplies the screenshot. Taps and touches go
// through the world's pointer route, the same one a finger's press takes.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/world.h"

namespace tolvan {

struct ScriptCommand {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
};

// Parses a whole script; on a bad line returns false with "line N: ..." in `error`.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);
// Reads and parses a script file; false with a message naming the file (and the line)
// when it cannot be read, is not a text file of at most kMaxScriptBytes, or does not parse.
inline constexpr size_t kMaxScriptBytes = 1 << 20;
inline constexpr size_t kMaxScriptLine = 4096;
bool LoadScriptFile(const std::string& file, std::vector<ScriptCommand>& out, std::string& error);

class ScriptRunner {
 public:
  struct Hooks {
    std::function<void()> frame;  // runs one frame of the game (and draws it, when windowed)
    std::function<bool(const std::string& file, std::string& error)> screenshot;  // empty: unsupported
    std::function<double()> fps;  // the measured frame rate, for `dump`; empty: none (headless)
  };
  ScriptRunner(World& world, Hooks hooks, std::ostream& out) : world_(world), hooks_(std::move(hooks)), out_(out) {}
  // Runs one command; false with a message in `error` when it fails.
  bool Run(const ScriptCommand& c, std::string& error);
  bool RunAll(const std::vector<ScriptCommand>& cmds, std::string& error);

 private:
  // Runs frames until `seconds` of real (unscaled) time have passed.
  void RunFor(double seconds);
  bool Load(const std::string& scene, std::string& why);

  World& world_;
  Hooks hooks_;
  std::ostream& out_;
  // Controls the script holds down (touch-down), by the name it pressed them with.
  std::vector<std::pair<std::string, ObjectRef>> touching_;
  InputHolder holder_;  // `hold` holds controls in this name
};

// The `dump` line: scenes, active_scene, time_scale, time, frame, objects, texts, fills,
// animators, car, prefs; and `fps` when one is given (the windowed game's measured frame rate).
std::string DumpJson(World& world, std::optional<double> fps = std::nullopt);

}  // namespace tolvan
