#include "app/lib/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "platform/runtime/world.h"

namespace tolvan {

namespace {

// A log is for reading after a session, not a disk filler: past this it says so and stops.
constexpr size_t kMaxBytes = 8u << 20;

class LogFile {
 public:
  explicit LogFile(const std::string& dataDir) {
    std::filesystem::path path = std::filesystem::path(dataDir) / kLogFileName;
    std::error_code ec;
    std::filesystem::rename(path, path.string() + ".1", ec);  // none yet is fine
    // Never through a link someone left in the folder; the player's alone, like the store.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  ~LogFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  void Write(const std::string& line) {
    if (fd_ < 0) return;
    if (written_ + line.size() + 1 > kMaxBytes) {
      Put("log: the file reached its size limit; later lines are not kept\n");
      Stop();
      return;
    }
    Put(line + "\n");
  }

 private:
  void Put(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // A full disk or a vanished folder: the game goes on without its log.
      if (n <= 0) return Stop();
      done += size_t(n);
    }
    written_ += text.size();
  }
  void Stop() {
    ::close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
  size_t written_ = 0;
};

bool IsError(const std::string& line) { return line.rfind("error: ", 0) == 0; }

}  // namespace

void RouteLog(World& world, const std::string& dataDir, bool verbose) {
  auto file = std::make_shared<LogFile>(dataDir);
  for (const std::string& line : world.log().history()) file->Write(line);
  world.log().SetSink([file, verbose](const std::string& line) {
    file->Write(line);
    if (verbose || IsError(line)) std::cerr << line << "\n";
  });
}

}  // namespace tolvan
