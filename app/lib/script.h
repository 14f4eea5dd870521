#pragma once
// The automation script: one command a line, `#` starts a comment.
//   frames N | wait SECONDS | tap NAME | hold CONTROL SECONDS | autopilot on|off
//   dump | screenshot FILE | timescale X | log TEXT
// Both runners use it; the windowed one supplies the screenshot.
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
// Reads and parses a script file; false with "cannot read script ..." or the parse error.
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
  World& world_;
  Hooks hooks_;
  std::ostream& out_;
};

// The active, interactable control whose object bears `name`, as a finger could press
// it now; null when there is none.
Object* FindPressable(World& world, const std::string& name);

// The `dump` line: scenes, active_scene, time_scale, objects, texts, prefs, and `fps`
// when one is given (the windowed game's measured frame rate).
std::string DumpJson(World& world, std::optional<double> fps = std::nullopt);

}  // namespace tolvan
