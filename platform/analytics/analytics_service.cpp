/*
 * Opens the profile's analytics sink and hands it to a new service object in the world, or adds
 * nothing when no sink comes back.
 */
#include "platform/analytics/analytics_service.h"

#include "platform/analytics/jsonl_file_sink.h"

namespace tolvan {

void AddProfileAnalytics(World& w, const std::string& profileDir) {
  auto it = w.device().settings.find("analytics");
  auto sink = OpenProfileAnalytics(profileDir, it == w.device().settings.end() ? "" : it->second);
  if (!sink) return;  // switched off: no instance, every report skipped
  w.CreateObject("Analytics").AddComponent<AnalyticsService>().Sink = std::move(sink);
}

}  // namespace tolvan
