/*
 * Works the notice out afresh on each update, so the text clears itself once its reason or the
 * profile is gone.
 */
#include "profile/profile_notice_label.h"

#include "profile/player_inventory.h"

namespace tolvan {

void ProfileNoticeLabel::Update() {
  auto* text = GetComponent<Text>();
  if (!text) return;
  std::string notice;
  if (PlayerInventory* p = PlayerInventory::Instance.get()) {
    const StoreStatus& st = world().prefs().status();
    Scene* active = world().scenes().GetActiveScene();
    bool onMenu = active && active->name == menuScene;
    if (st.failedWrites > 0 || onMenu) notice = p->StoreNotice();
  }
  // Assigned only when different, leaving an unchanged label untouched.
  if (text->text != notice) text->text = notice;
}

}  // namespace tolvan
