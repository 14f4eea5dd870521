#include "garage/share_manager.h"

#include "platform/share/share_sheet.h"

namespace tolvan {

std::string ShareManager::ShareText(bool withScreenshot) const {
  std::string text = "جرب هذي اللعبة مرة حلوة";
  text += "\n #TolvanRacer";
  if (withScreenshot) text += " ";
  text += "#Qarvend\n";
  text += GameSmartLink;
  return text;
}

void ShareManager::ShareNow(bool withScreenshot) {
  // No picture is attached in either form: the sheet gets the text alone.
  if (ShareSheet* sheet = world().FindObjectOfType<ShareSheet>(/*includeInactive=*/true))
    sheet->Share(ShareText(withScreenshot));
  else
    world().log().Error("ShareManager: no share sheet in this scene");
}

}  // namespace tolvan
