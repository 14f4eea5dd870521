#pragma once
// The free-cash ladder of a menu scene: five buttons, one per cash tag, of which only the
// next rung is pressable. Its progress is the ad mediation's count of cash videos paid,
// which lasts the app run across scenes and starts again at the first rung on each start.
// Also carries the scene's reward panel, which announces a granted reward.
#include <cstdint>
#include <vector>

#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {

class VideoAd : public Component {
 public:
  static constexpr int kRungs = 5;

  std::vector<ObjectRef> VideoAdBtns;  // in ladder order, "CASH 150" first
  int32_t watchedVideos = 0;
  ObjectRef RewardPanel;
  Ref<Text> Reward_text;

  // Makes the next rung pressable from the count of cash videos paid so far.
  void Start() override;

  // The ladder's buttons: ask the ad mediation for a video with the rung's tag.
  void RewardVideo1();
  void RewardVideo2();
  void RewardVideo3();
  void RewardVideo4();
  void RewardVideo5();

  // After a cash reward: the paid rung off, the next one on.
  void VideoWatched();
  // The reward panel up with `text`; skipped when the scene has no panel.
  void ShowRewardPanel(const std::string& text);

 private:
  void Request(int rung);
  void SetInteractable(int index, bool on);
};

// The scene's ladder, or null.
VideoAd* SceneVideoAd(World& w);

}  // namespace tolvan
