#include "platform/web/web_settings.h"

#include "platform/web/decimal_text.h"

namespace tolvan {

namespace {

// The value of `key` when it is a number within [lo, hi].
std::optional<double> Read(const std::map<std::string, std::string>& s, const char* key, double lo, double hi) {
  auto it = s.find(key);
  if (it == s.end()) return std::nullopt;
  std::optional<double> v = ParseDecimalDouble(it->second);
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return v;
}

}  // namespace

WebLimits WebLimitsFromSettings(const std::map<std::string, std::string>& settings) {
  WebLimits l;
  // Upper bounds keep a typing slip from asking for gigabytes or a day-long wait.
  if (auto v = Read(settings, "webTextMaxBytes", 1, 16 << 20)) l.textBytes = static_cast<size_t>(*v);
  if (auto v = Read(settings, "webPictureMaxBytes", 1, 64 << 20)) l.pictureBytes = static_cast<size_t>(*v);
  // The decoder itself refuses a side over 4096, so the setting can only lower it.
  if (auto v = Read(settings, "webPictureMaxSide", 1, 4096)) l.pictureSide = static_cast<int>(*v);
  if (auto v = Read(settings, "webConnectTimeoutSeconds", 0.001, 300)) l.connectTimeoutSeconds = *v;
  if (auto v = Read(settings, "webTimeoutSeconds", 0.001, 3600)) l.timeoutSeconds = *v;
  return l;
}

}  // namespace tolvan
