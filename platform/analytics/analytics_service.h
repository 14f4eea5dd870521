#pragma once
// The game's analytics for the app run, reached through `Instance`, which is absent when the
// settings switch analytics off: every caller then skips its report, as the Parts ask of an
// absent analytics service. Counts what it was handed, for the automation's dump.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/analytics/analytics.h"
#include "platform/runtime/singleton.h"

namespace tolvan {

class AnalyticsService : public Component {
 public:
  static inline InstanceSlot<AnalyticsService> Instance;
  std::unique_ptr<AnalyticsSink> Sink;

  void Awake() override { ClaimLongLivedInstance(Instance, this); }
  void OnDestroy() override {
    if (Instance.in(world()) == this) Instance = nullptr;
  }
  void Report(std::string_view event) {
    ++reported_;
    if (recent_.size() == kRecentKept) recent_.pop_front();
    recent_.emplace_back(event);
    if (Sink && !Sink->Report(event)) world().log().Write("analytics: " + Sink->lastError());
  }
  uint64_t reported() const { return reported_; }
  // The last kRecentKept event names, oldest first.
  static constexpr size_t kRecentKept = 64;
  const std::deque<std::string>& recent() const { return recent_; }

 private:
  uint64_t reported_ = 0;
  std::deque<std::string> recent_;
};

// Adds the service to the world with the profile folder's file, unless switched off.
void AddProfileAnalytics(World& w, const std::string& profileDir);

}  // namespace tolvan
