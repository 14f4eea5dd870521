/*
 * Builds a throwaway world holding only the notice, draws it once and swaps it onto the window.
 */
#include "app/lib/busy_notice.h"

#include "content/ui_kit.h"
#include "platform/runtime/world.h"

namespace tolvan {

void ShowBusyNotice(Renderer& renderer, GameWindow& window) {
  // Local, so the notice's objects end with this call and never mix with the game's world.
  World notice;
  Object& canvas = ui::MakeCanvas(notice, "BusyNoticeCanvas");
  ui::MakePanel(notice, "Backdrop", canvas, ui::Fill(), ui::palette::kInk);
  ui::MakeLabel(notice, "BusyNoticeEn", canvas, ui::Centered(1600, 90, 0, 60),
                "Another program holds the profile; waiting", 48);
  ui::MakeLabel(notice, "BusyNoticeAr", canvas, ui::Centered(1600, 90, 0, -60),
                "برنامج آخر يستخدم الملف الشخصي؛ بانتظار أن يتركه", 48, ui::palette::kMuted);
  renderer.Render(notice, window.screen());
  window.Swap();
}

}  // namespace tolvan
