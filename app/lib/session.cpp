/*
 * Drives the game tick by tick: poll the platform, run commands until one needs a frame, advance
 * the world, then present. A command may span many ticks, so `running_` marks one in progress and
 * RunCommands resumes it before taking another. When no command asks for a frame, elapsed time
 * sets the number of fixed steps. The session keeps a bare pointer to its command source, which
 * must outlive its use here.
 */
#include "app/lib/session.h"

#include <ostream>

namespace tolvan {

ScriptFileSource::Take ScriptFileSource::Next(ScriptCommand& c, std::string&, bool) {
  if (next_ >= commands_.size()) return Take::End;
  c = commands_[next_++];
  return Take::Command;
}

// The flush lets a program reading the output see each line at once.
void ScriptFileSource::Print(const std::string& line) { out_ << line << std::endl; }

Session::Session(World& world, Platform platform)
    : world_(world),
      platform_(std::move(platform)),
      runner_(world, {{}, platform_.screenshot, platform_.fps}, [this](const std::string& line) {
        // The source is looked up at each print, because the runner is built before SetCommands
        // can name one.
        if (source_) source_->Print(line);
      }) {}

void Session::SetCommands(CommandSource* source, bool waitForCommands) {
  source_ = source;
  waitForCommands_ = waitForCommands;
}

void Session::Step() {
  world_.Frame(kStep);
  if (platform_.afterFrame) platform_.afterFrame();
  ++steps_;
}

// True keeps the session going, with `wantsFrame` set if a command needs a frame; false ends it,
// and `error_` tells failure from a normal end.
bool Session::RunCommands(bool& wantsFrame) {
  wantsFrame = false;
  // A failure is the run's end for a script, a line of output for a control channel.
  auto failed = [this](const std::string& why) {
    ++failures_;
    if (source_->stopsOnError()) {
      error_ = why;
      return true;
    }
    source_->Print(why);
    return false;
  };
  for (;;) {
    std::string why;
    if (running_) {
      const ScriptRunner::Step s = runner_.Next(why);
      if (s == ScriptRunner::Step::Frame) {
        wantsFrame = true;
        return true;
      }
      running_ = false;
      if (s == ScriptRunner::Step::Failed && failed(why)) return false;
      // Checked between commands, so none starts after a quit request.
      if (world_.device().quitRequested()) return false;
    }
    ScriptCommand c;
    switch (source_->Next(c, why, waitForCommands_)) {
      case CommandSource::Take::None:
        return true;
      case CommandSource::Take::End:
        return false;
      case CommandSource::Take::Bad:
        if (failed(why)) return false;
        continue;
      case CommandSource::Take::Command:
        if (!runner_.Start(c, why)) {
          if (failed(why)) return false;
          continue;
        }
        running_ = true;
        continue;
    }
  }
}

Session::Status Session::Tick(double realSeconds) {
  steps_ = 0;
  if (platform_.poll && !platform_.poll()) return Status::Closed;
  bool commandFrame = false;
  if (source_ && !RunCommands(commandFrame)) {
    if (!error_.empty()) return Status::Failed;
    return Status::Done;
  }
  if (commandFrame) {
    // Commands count frames, not the clock: one frame a tick, however long it took.
    Step();
    // Dropped so that command frames are not followed by catch-up steps.
    pending_ = 0;
  } else if (source_ && waitForCommands_) {
    return Status::Running;  // woken without a command (a signal): nothing moved, nothing to draw
  } else {
    // Fixed 60 Hz logic, as many steps as real time asks for, then one picture.
    pending_ += realSeconds;
    // At 60 Hz, 0.04 s runs two steps and carries about 0.0067 s over.
    while (pending_ >= kStep && steps_ < kMaxStepsPerTick) {
      Step();
      pending_ -= kStep;
    }
    // At the cap the backlog is discarded, so one long stall does not burden later ticks.
    if (steps_ == kMaxStepsPerTick) pending_ = 0;
  }
  if (platform_.present) platform_.present();
  return world_.device().quitRequested() ? Status::Done : Status::Running;
}

int Session::ReportEnd(Status status, const std::string& scriptFile, std::ostream& err) const {
  // Comes first because a script's failure is counted in `failures_` too.
  if (status == Status::Failed) {
    err << "tolvan: " << scriptFile << ": " << error_ << "\n";
    return 1;
  }
  if (failures_ > 0) {
    err << "tolvan: --control: " << failures_ << " command(s) failed\n";
    return 1;
  }
  return 0;
}

}  // namespace tolvan
