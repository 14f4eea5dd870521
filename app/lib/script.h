#pragma once
// The automation script: one command a line, `#` starts a comment (README lists them).
// A script file and the control channel run the same commands. Taps and touches go
// through the world's pointer route, the same one a finger's press takes; `press`,
// `hold`, `steer` and `throttle` hold the controls a key or a gamepad would.
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/input.h"
#include "platform/runtime/world.h"

namespace tolvan {

struct ScriptCommand {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
};

inline constexpr size_t kMaxScriptBytes = 1 << 20;
inline constexpr size_t kMaxScriptLine = 4096;

// Parses one line (numbered `lineNo`); false with "line N: ..." in `error` when it is
// bad. A blank or comment line parses to an empty verb.
bool ParseScriptLine(std::string raw, int lineNo, ScriptCommand& out, std::string& error);
// Parses a whole script; on a bad line returns false with "line N: ..." in `error`.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);
// Reads and parses a script file; false with a message naming the file (and the line)
// when it cannot be read, is not a text file of at most kMaxScriptBytes, or does not parse.
bool LoadScriptFile(const std::string& file, std::vector<ScriptCommand>& out, std::string& error);

// Runs commands one at a time, a frame at a time: Start a command, then call Next
// before every frame until it says the command is over. Whoever owns the frame loop
// (Session, or RunAll for a loop of its own) runs the frames in between.
class ScriptRunner {
 public:
  struct Hooks {
    std::function<void()> frame;  // runs one frame of the game; used by RunAll only
    std::function<bool(const std::string& file, std::string& error)> screenshot;  // empty: unsupported
    std::function<double()> fps;  // the measured frame rate, for `dump`; empty: none (headless)
  };
  using Print = std::function<void(const std::string& line)>;
  ScriptRunner(World& world, Hooks hooks, Print print);
  // Prints each dump on `out`, flushed at once.
  ScriptRunner(World& world, Hooks hooks, std::ostream& out);
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Starts a command; false with "line N: ..." in `error` when it fails at once.
  bool Start(const ScriptCommand& c, std::string& error);
  enum class Step { Frame, Done, Failed };
  // Frame: the command wants another frame, run it and ask again. Done: it is over.
  // Failed: it failed ("line N: ..." in `error`).
  Step Next(std::string& error);
  // Runs the commands through hooks.frame until the end, the first failure or a quit.
  bool RunAll(const std::vector<ScriptCommand>& cmds, std::string& error);

 private:
  using Phase = std::function<Step()>;
  void After(Phase p) { phases_.push_back(std::move(p)); }
  void Frames(long n);
  void For(double seconds);  // frames until that much unscaled game time has passed
  void Then(std::function<void()> action);
  bool Load(const std::string& scene, std::string& why);
  bool WaitUntil(const ScriptCommand& c, std::string& why);
  // Holds or lets go of a control as a key does: in `holder`'s name, with the control's
  // on-screen button pressed along with it, so the button's own handlers run.
  void HoldControl(Control c, const InputHolder& holder, bool on);
  std::optional<double> Fps() const { return hooks_.fps ? std::optional<double>(hooks_.fps()) : std::nullopt; }

  World& world_;
  Hooks hooks_;
  Print print_;
  std::deque<Phase> phases_;  // what the running command still has to do
  int line_ = 0;              // the running command's line
  std::string failure_;       // why a phase failed
  // Controls the script holds down (touch-down), by the name it pressed them with.
  std::vector<std::pair<std::string, ObjectRef>> touching_;
  // The on-screen buttons pressed along with held controls, by holder and control.
  std::map<std::pair<const InputHolder*, Control>, ObjectRef> buttons_;
  // Holders of `press` and of `hold`: a hold ending leaves a press of the same control.
  InputHolder byPress_, byHold_;
};

}  // namespace tolvan
