#pragma once
// The free-cash ladder as the main menu and the garage author it: five video buttons
// (RewardVideo1 ... RewardVideo5, each showing its cash), the rung reached, and the notice
// that announces a granted reward, all in both languages.
#include "ads/video_ad.h"
#include "content/ui_kit.h"

namespace tolvan {

// Writes the rung reached ("2 / 5") each frame from the ad mediation's count of cash videos.
class LadderRungLabel : public Component {
 public:
  Ref<Text> Label;
  void Update() override;
};

// The ladder in a panel at `r` under `parent`; its reward notice covers `canvas`.
VideoAd& AddCashLadder(World& w, Object& parent, const ui::Rect& r, Object& canvas);

}  // namespace tolvan
