#include "content/run/view_button.h"

#include "content/run/run_texts.h"
#include "content/ui_kit.h"
#include "platform/input/view_key_control.h"
#include "platform/runtime/object.h"
#include "platform/runtime/ui.h"
#include "platform/vehicle/follow_camera.h"

namespace tolvan {

namespace {
constexpr Words kView{"VIEW", "كاميرا"};
}  // namespace

Button& AddViewButton(World& w, Object& controls) {
  // The world's own camera at the press, not one captured now: a restart builds another.
  World* world = &w;
  Button& view = ui::MakeButton(
      w, "ViewButton", controls, ui::AnchoredAt({1, 1}, 110, 110, -170, -40), Say(kView),
      [world] {
        if (FollowCamera* cam = FollowCamera::instance(); cam && &cam->world() == world) cam->NextView();
      },
      ui::palette::kPanel);
  view.GetComponent<Image>()->cornerRadius = 55;
  // A word, not a glyph: small enough to sit inside the circle in either language.
  if (Transform* label = view.transform().Find("Text"))
    if (Text* t = label->object().GetComponent<Text>()) {
      t->fontSize = 30;
      t->color = ui::palette::kText;  // light on the dark panel
    }
  view.object().AddComponent<ViewKeyControl>();
  return view;
}

}  // namespace tolvan
