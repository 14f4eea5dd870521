#pragma once
// `--control`: commands read as they arrive, so a program can drive the game in a closed
// loop (send `dump`, read the line, answer with `steer` and `throttle`). From standard
// input, answered on standard output (`--control -`), or from one client at a time of a
// Unix socket the game listens on (`--control PATH`, made 0600, removed at the end).
// Lines are numbered as they arrive; a bad line or a failing command answers
// "line N: ..." and the next line runs.
#include <memory>
#include <string>

#include "app/lib/options.h"
#include "app/lib/session.h"

namespace tolvan {

class ControlChannel : public CommandSource {
 public:
  ControlChannel() = default;
  ControlChannel(const ControlChannel&) = delete;
  ControlChannel& operator=(const ControlChannel&) = delete;
  ~ControlChannel() override;

  // "-" for standard input and output, else a socket path. False with `error` when the
  // socket cannot be made: a path in use by a listening game, a file that is no socket.
  bool Open(const std::string& where, std::string& error);

  Take Next(ScriptCommand& c, std::string& error, bool block) override;
  void Print(const std::string& line) override;
  bool stopsOnError() const override { return false; }

 private:
  bool Accept(bool block);
  // Reads what has arrived; false when nothing did (or, with `block`, a signal came).
  bool Read(bool block);
  bool TakeLine(std::string& line);

  int listen_ = -1;  // the socket's listening end
  int in_ = -1, out_ = -1;
  bool ownsIn_ = false;  // a client connection, closed at the end (stdin is not ours)
  std::string path_;     // the socket file we made
  std::string buffer_;
  int line_ = 0;
  bool eof_ = false;
  bool heard_ = false;     // the client has sent something
  bool unheard_ = false;   // the answers can no longer be written
  bool skipping_ = false;  // inside a line too long to take, up to its end
};

// The commands the command line asks for: the script (read and checked whole), the
// control channel (its socket made), or none. False with `error` when either fails.
bool OpenCommands(const AppOptions& options, std::unique_ptr<CommandSource>& out, std::string& error);

}  // namespace tolvan
