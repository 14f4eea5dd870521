#include "platform/analytics/jsonl_file_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

namespace tolvan {

JsonlFileSink::JsonlFileSink(std::string path, uint64_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {
  Open();
}

void JsonlFileSink::Open() {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) error_ = "cannot open " + path_ + ": " + std::strerror(errno);
}

JsonlFileSink::~JsonlFileSink() {
  if (fd_ >= 0) ::close(fd_);
}

bool JsonlFileSink::Report(std::string_view event) {
  if (fd_ < 0) {
    ++failures_;
    return false;
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  nlohmann::json j = {{"time_ms", ms.count()}, {"event", std::string(event)}};
  // Names can come from outside (a fetched link text): bytes that are not UTF-8 are replaced
  // rather than thrown on.
  std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  struct stat st {};
  off_t before = ::fstat(fd_, &st) == 0 ? st.st_size : -1;
  if (before > 0 && static_cast<uint64_t>(before) + line.size() > maxBytes_) {
    // Full: the older half goes aside and a fresh file starts, rather than growing for ever.
    std::string aside = path_ + ".1";
    if (::rename(path_.c_str(), aside.c_str()) == 0) {
      ::close(fd_);
      Open();
      if (fd_ < 0) {
        ++failures_;
        return false;
      }
      before = 0;
    }
  }
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    int err = n < 0 ? errno : ENOSPC;
    error_ = "cannot append to " + path_ + ": " + std::strerror(err);
    // Take the partial line back so the next one starts on a line of its own.
    if (done > 0 && before >= 0 && ::ftruncate(fd_, before) != 0) error_ += " (a partial line is left)";
    ++failures_;
    return false;
  }
  return true;
}

std::unique_ptr<AnalyticsSink> OpenProfileAnalytics(const std::string& profileDir, const std::string& setting,
                                                    uint64_t maxBytes) {
  if (setting == "false") return nullptr;
  return std::make_unique<JsonlFileSink>(profileDir + "/analytics.jsonl", maxBytes);
}

}  // namespace tolvan
