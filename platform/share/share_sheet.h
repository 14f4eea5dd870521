#pragma once
// The share sheet. A desktop has no system sheet to hand a text to, so sharing copies
// the text to the clipboard (when a window system is up) and shows a notice saying so
// for a few seconds. It reports nothing back, like a phone's sheet.
#include <string>

#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {

class ShareSheet : public Component {
 public:
  Ref<Text> notice;  // shown for `noticeSeconds` after each share
  std::string noticeText = "Copied to the clipboard - paste it to share";
  float noticeSeconds = 3;

  void Share(const std::string& text);
  const std::string& lastShared() const { return lastShared_; }
  int shareCount() const { return shareCount_; }

 private:
  std::string lastShared_;
  int shareCount_ = 0;
};

// The clipboard of the window system; false when there is none (headless).
bool CopyToClipboard(const std::string& text);

}  // namespace tolvan
