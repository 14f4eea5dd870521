#include "platform/share/share_sheet.h"

#include <SDL.h>

namespace tolvan {

bool CopyToClipboard(const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

void ShareSheet::Share(const std::string& text) {
  lastShared_ = text;
  ++shareCount_;
  bool copied = CopyToClipboard(text);
  world().log().Write(copied ? "share: copied to the clipboard" : "share: no clipboard here; text kept");
  if (Text* t = notice.get()) {
    t->text = noticeText;
    t->object().SetActive(true);
    ObjectRef shown(t->object());
    // A later share restarts the notice's time; the earlier hide finds it shown again
    // and leaves it for the later one.
    int mine = shareCount_;
    Invoke(noticeSeconds, [this, shown, mine] {
      if (shown && mine == shareCount_) shown->SetActive(false);
    });
  }
}

}  // namespace tolvan
