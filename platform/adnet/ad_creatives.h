#pragma once
// The ad pictures from the publisher's ad server ("adServerAddress" in the settings), fetched
// once through the web package: "<server>/interstitial.png", "rewarded.png", "banner.png" and
// "icon.png". Until one arrives, or when the server cannot be reached, answers an error
// status or sends something that is not a picture, the built-in house picture stands in.
// Only an http or https server is asked; each picture is capped in bytes and in size, and
// decoded by the web client off the main thread.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/adnet/house_creatives.h"
#include "platform/web/web_client.h"

namespace tolvan {

class AdCreatives {
 public:
  // Why a picture fell back to the house one, for the log.
  using Note = std::function<void(const std::string& line)>;

  AdCreatives(WebClient& web, const std::string& server, Note note = {});
  AdCreatives(const AdCreatives&) = delete;  // its requests report to this object
  AdCreatives& operator=(const AdCreatives&) = delete;

  PictureRef Get(CreativeKind kind) const;
  bool fromServer(CreativeKind kind) const { return fetched_[static_cast<size_t>(kind)] != nullptr; }
  // Runs as each picture arrives from the server (main thread).
  std::function<void(CreativeKind, const PictureRef&)> OnArrived;

 private:
  std::array<PictureRef, 4> fetched_;
  std::array<WebRequest, 4> requests_;
};

}  // namespace tolvan
