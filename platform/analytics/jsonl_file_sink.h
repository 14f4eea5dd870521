#pragma once
// Analytics kept on this machine: one JSON line per event appended to a file,
// {"time_ms": <Unix time in ms>, "event": "<name>"}. The file only ever holds whole lines: a
// write cut short (a full disk, a size limit) is taken back and reported, and the next
// event tries again. The file is bounded: a line that would take it past `maxBytes` first
// moves it aside as "<path>.1" (replacing the one before), so at most two files' worth stays.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/analytics/analytics.h"

namespace tolvan {

class JsonlFileSink : public AnalyticsSink {
 public:
  // Opens (or creates, private to the user) the file for appending; a file that cannot be
  // opened leaves the sink failing every report with the reason.
  static constexpr uint64_t kDefaultMaxBytes = 1u << 20;
  explicit JsonlFileSink(std::string path, uint64_t maxBytes = kDefaultMaxBytes);
  ~JsonlFileSink() override;
  JsonlFileSink(const JsonlFileSink&) = delete;
  JsonlFileSink& operator=(const JsonlFileSink&) = delete;

  bool Report(std::string_view event) override;
  const std::string& lastError() const override { return error_; }
  bool open() const { return fd_ >= 0; }
  uint64_t failures() const { return failures_; }

 private:
  void Open();
  std::string path_;
  uint64_t maxBytes_;
  int fd_ = -1;
  std::string error_;
  uint64_t failures_ = 0;
};

// The game's analytics in its profile folder ("analytics.jsonl"), or none when the settings
// switch it off ("analytics": false): callers then skip every report, as for an absent service.
// `setting` is the settings' value as text; anything but "false" leaves it on.
std::unique_ptr<AnalyticsSink> OpenProfileAnalytics(const std::string& profileDir, const std::string& setting,
                                                    uint64_t maxBytes = JsonlFileSink::kDefaultMaxBytes);

}  // namespace tolvan
