/*
 * Requests four ad pictures on construction and serves them through Get, which falls back to the
 * house picture for a kind that has not arrived. Array index, CreativeKind value and file name all
 * mean the same slot, so their orders must agree.
 */
#include "platform/adnet/ad_creatives.h"

#include <memory>

namespace tolvan {

AdCreatives::AdCreatives(WebClient& web, const std::string& server, Note note) {
  // Trailing slashes go so that the join below adds exactly one.
  std::string base = server;
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.rfind("https://", 0) != 0 && base.rfind("http://", 0) != 0) {
    // An empty address returns without a note, while a malformed one is logged.
    if (!base.empty() && note) note("ad server: not a web address, the house pictures stay");
    return;
  }
  static const char* kFiles[] = {"interstitial.png", "rewarded.png", "banner.png", "icon.png"};
  for (size_t i = 0; i < fetched_.size(); ++i) {
    auto kind = static_cast<CreativeKind>(i);
    requests_[i] = web.GetPicture(base + "/" + kFiles[i], [this, i, kind, note](const WebResponse& r) {
      std::string why;
      if (!r.ok())
        why = r.networkError ? r.error : "status " + std::to_string(r.status);
      else if (!r.picture)
        why = "not a picture";
      if (!why.empty()) {
        if (note) note(std::string("ad server: ") + kFiles[i] + ": " + why + "; the house picture stays");
        return;
      }
      PictureRef p = r.picture;  // ours from here: nothing else holds the response
      p->name = std::string("ad-") + kFiles[i];
      p->version += 1;
      // Stored before OnArrived runs, so a handler calling Get already receives the new picture.
      fetched_[i] = p;
      if (OnArrived) OnArrived(kind, p);
    });
  }
}

PictureRef AdCreatives::Get(CreativeKind kind) const {
  if (const PictureRef& p = fetched_[static_cast<size_t>(kind)]) return p;
  return HouseCreative(kind);
}

}  // namespace tolvan
