#pragma once
// The web requests' caps and time-outs from the publisher's settings (Device::settings):
// "webTextMaxBytes", "webPictureMaxBytes", "webPictureMaxSide", "webConnectTimeoutSeconds",
// "webTimeoutSeconds". A key absent, unreadable or out of its range keeps the default.
#include <map>
#include <string>

#include "platform/web/web_client.h"

namespace tolvan {

WebLimits WebLimitsFromSettings(const std::map<std::string, std::string>& settings);

}  // namespace tolvan
