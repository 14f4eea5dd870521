#pragma once
// Analytics: the game reports events by name, and nothing else. A report never throws and
// never stops the game; a sink that could not keep an event says so by its result.
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  // False when the event could not be kept (see lastError()).
  virtual bool Report(std::string_view event) = 0;
  virtual const std::string& lastError() const = 0;
};

// For tests: keeps every event in order.
class RecordingAnalytics : public AnalyticsSink {
 public:
  bool Report(std::string_view event) override {
    events_.emplace_back(event);
    return true;
  }
  const std::string& lastError() const override { return error_; }
  const std::vector<std::string>& events() const { return events_; }
  void Clear() { events_.clear(); }

 private:
  std::vector<std::string> events_;
  std::string error_;
};

}  // namespace tolvan
