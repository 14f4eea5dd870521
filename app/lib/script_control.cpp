#include "app/lib/script_control.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

namespace tolvan {

namespace {

bool WaitReadable(int fd, bool block) {
  pollfd p{fd, POLLIN, 0};
  const int n = ::poll(&p, 1, block ? -1 : 0);
  return n > 0;  // readable, closed or failed: the read says which; a signal or nothing: no
}

}  // namespace

ControlChannel::~ControlChannel() {
  if (ownsIn_ && in_ >= 0) ::close(in_);
  if (listen_ >= 0) ::close(listen_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

bool ControlChannel::Open(const std::string& where, std::string& error) {
  // A client that goes away mid-answer ends the session; it must not kill the game.
  std::signal(SIGPIPE, SIG_IGN);
  if (where == "-") {
    in_ = STDIN_FILENO;
    out_ = STDOUT_FILENO;
    return true;
  }
  auto refuse = [&](const std::string& why) {
    error = "--control '" + where + "': " + why;
    return false;
  };
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (where.empty() || where.size() >= sizeof addr.sun_path)
    return refuse("a socket path must be 1 to " + std::to_string(sizeof addr.sun_path - 1) + " bytes long");
  std::memcpy(addr.sun_path, where.c_str(), where.size() + 1);
  // Only a socket nobody listens on any more is replaced; any other file is left alone.
  struct stat st {};
  if (::lstat(where.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return refuse("exists and is not a socket; name another path");
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool live = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    const int why = errno;
    if (probe >= 0) ::close(probe);
    if (live) return refuse("another program listens there");
    if (why != ECONNREFUSED) return refuse(std::strerror(why));
    if (::unlink(where.c_str()) != 0)
      return refuse(std::string("cannot remove the old socket: ") + std::strerror(errno));
  }
  listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_ < 0) return refuse(std::strerror(errno));
  // The player's alone: whoever can connect can drive the game and read the profile.
  const mode_t old = ::umask(0177);
  const int bound = ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  const int why = errno;
  ::umask(old);
  if (bound != 0) return refuse(std::strerror(why));
  path_ = where;
  if (::listen(listen_, 1) != 0) return refuse(std::strerror(errno));
  return true;
}

bool ControlChannel::Accept(bool block) {
  if (!WaitReadable(listen_, block)) return false;
  const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return false;
  in_ = out_ = fd;
  ownsIn_ = true;
  return true;
}

bool ControlChannel::Read(bool block) {
  if (!WaitReadable(in_, block)) return false;
  char buf[65536];
  const ssize_t n = ::read(in_, buf, sizeof buf);
  if (n > 0) {
    buffer_.append(buf, static_cast<size_t>(n));
    // One client a session: the socket goes, so a second one is refused, not left waiting.
    if (!heard_ && listen_ >= 0) {
      ::close(listen_);
      listen_ = -1;
      ::unlink(path_.c_str());
      path_.clear();
    }
    heard_ = true;
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  eof_ = true;  // closed, or failed for good
  return true;
}

bool ControlChannel::TakeLine(std::string& line) {
  for (;;) {
    const size_t nl = buffer_.find('\n');
    if (skipping_) {
      if (nl == std::string::npos) {
        buffer_.clear();
        return false;
      }
      buffer_.erase(0, nl + 1);
      skipping_ = false;
      continue;
    }
    if (nl != std::string::npos) {
      line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return true;
    }
    // Too long to be a command: taken now (to be refused), the rest of it dropped.
    if (buffer_.size() > kMaxScriptLine) {
      line = std::move(buffer_);
      buffer_.clear();
      skipping_ = true;
      return true;
    }
    if (eof_ && !buffer_.empty()) {  // the last line, without its newline
      line = std::move(buffer_);
      buffer_.clear();
      return true;
    }
    return false;
  }
}

ControlChannel::Take ControlChannel::Next(ScriptCommand& c, std::string& error, bool block) {
  for (;;) {
    std::string line;
    if (TakeLine(line)) {
      if (!ParseScriptLine(line, ++line_, c, error)) return Take::Bad;
      if (c.verb.empty()) continue;  // blank or a comment
      return Take::Command;
    }
    if (eof_ && listen_ >= 0 && !heard_) {
      // Closed before a word: another game looking whether the path is in use, not a client.
      ::close(in_);
      in_ = out_ = -1;
      ownsIn_ = eof_ = false;
      continue;
    }
    if (eof_) return Take::End;
    if (in_ < 0 ? !Accept(block) : !Read(block)) return Take::None;
  }
}

void ControlChannel::Print(const std::string& text) {
  if (out_ < 0 || unheard_) return;
  const std::string line = text + "\n";
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ownsIn_ ? ::send(out_, line.data() + done, line.size() - done, MSG_NOSIGNAL)
                              : ::write(out_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      unheard_ = eof_ = true;  // nobody reads the answers any more: the session is over
      return;
    }
    done += static_cast<size_t>(n);
  }
}

bool OpenCommands(const AppOptions& options, std::unique_ptr<CommandSource>& out, std::string& error) {
  if (!options.scriptFile.empty()) {
    std::vector<ScriptCommand> script;
    if (!LoadScriptFile(options.scriptFile, script, error)) return false;
    out = std::make_unique<ScriptFileSource>(std::move(script), std::cout);
  } else if (!options.control.empty()) {
    auto channel = std::make_unique<ControlChannel>();
    if (!channel->Open(options.control, error)) return false;
    out = std::move(channel);
  }
  return true;
}

}  // namespace tolvan
