#pragma once
// One frame of the game, whoever runs the loop: the desktop window, the headless loop,
// or a host that calls back once a display frame (a browser). A tick polls input, runs
// the script or control commands that are due, runs the world's frame, and draws.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/lib/script.h"
#include "platform/runtime/world.h"

namespace tolvan {

// Where commands come from: a script read whole, or a control channel read as lines arrive.
class CommandSource {
 public:
  virtual ~CommandSource() = default;
  enum class Take { Command, Bad, None, End };
  // Command: `c` is the next command. Bad: a line that does not parse ("line N: ..." in
  // `error`). None: nothing has arrived yet. End: no more will. With `block` it waits
  // for a line (or a signal) rather than answer None.
  virtual Take Next(ScriptCommand& c, std::string& error, bool block) = 0;
  // Output for whoever sends the commands: dumps and, over a control channel, errors.
  virtual void Print(const std::string& line) = 0;
  // A script stops at its first failing command; a control channel reports it and goes on.
  virtual bool stopsOnError() const = 0;
};

// A script checked whole before the game starts; dumps go to `out`.
class ScriptFileSource : public CommandSource {
 public:
  ScriptFileSource(std::vector<ScriptCommand> commands, std::ostream& out)
      : commands_(std::move(commands)), out_(out) {}
  Take Next(ScriptCommand& c, std::string& error, bool block) override;
  void Print(const std::string& line) override;
  bool stopsOnError() const override { return true; }

 private:
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  std::ostream& out_;
};

class Session {
 public:
  // What the platform does around the world's frame; an empty hook does nothing.
  struct Platform {
    std::function<bool()> poll;        // input events; false once the player closed the window
    std::function<void()> afterFrame;  // after each world frame (the mixer)
    std::function<void()> present;     // draws the frame and shows it
    std::function<bool(const std::string& file, std::string& error)> screenshot;
    std::function<double()> fps;  // the measured frame rate, for `dump`
  };
  static constexpr float kStep = 1.0f / 60.0f;
  static constexpr int kMaxStepsPerTick = 5;  // after a stall the game slows down rather than racing

  Session(World& world, Platform platform);
  // Commands to run (not owned); none: the game runs by itself. `waitForCommands`: with
  // no command running, wait for the next instead of letting the game run on (headless,
  // where nothing else moves time on).
  void SetCommands(CommandSource* source, bool waitForCommands);

  enum class Status { Running, Done, Failed, Closed };
  // One frame. While a command runs it is one world frame of kStep; otherwise as many
  // fixed steps as `realSeconds` (the time since the last tick) asks for, at most
  // kMaxStepsPerTick. Done: the game quit or the commands ended; Failed: a script's
  // command failed (error()); Closed: the player closed the window.
  Status Tick(double realSeconds);

  // Says on `err` how the commands ended when they ended badly (a script's failing
  // command, or failed commands of a control channel); 1 then, else 0.
  int ReportEnd(Status status, const std::string& scriptFile, std::ostream& err) const;

  int stepsLastTick() const { return steps_; }
  bool commandRunning() const { return running_; }
  World& world() { return world_; }

 private:
  bool RunCommands(bool& wantsFrame);  // false: stop (a script's command failed, or the end)
  void Step();

  World& world_;
  Platform platform_;
  ScriptRunner runner_;
  CommandSource* source_ = nullptr;
  bool waitForCommands_ = false;
  bool running_ = false;
  int steps_ = 0;
  int failures_ = 0;
  double pending_ = 0;
  std::string error_;
};

}  // namespace tolvan
