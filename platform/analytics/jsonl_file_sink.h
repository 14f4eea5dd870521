#pragma once
// Analytics kept on this machine: one JSON line per event appended to a file,
// {"time_ms": <Unix time in ms>, "event": "<name>"}. The file only ever holds whole lines: a
// write cut short (a full disk, a size limit) is taken back and reported, and the next
// event tries again.
#include <cstdint>
#include <string>

#include "platform/analytics/analytics.h"

namespace tolvan {

class JsonlFileSink : public AnalyticsSink {
 public:
  // Opens (or creates, private to the user) the file for appending; a file that cannot be
  // opened leaves the sink failing every report with the reason.
  explicit JsonlFileSink(std::string path);
  ~JsonlFileSink() override;
  JsonlFileSink(const JsonlFileSink&) = delete;
  JsonlFileSink& operator=(const JsonlFileSink&) = delete;

  bool Report(std::string_view event) override;
  const std::string& lastError() const override { return error_; }
  bool open() const { return fd_ >= 0; }
  uint64_t failures() const { return failures_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::string error_;
  uint64_t failures_ = 0;
};

}  // namespace tolvan
