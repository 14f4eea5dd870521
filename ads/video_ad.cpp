/*
 * Turns the count of paid cash videos in AdCalls into the one button that can be pressed. Start
 * picks the rung when the scene opens, and VideoWatched moves it after each payment. A press goes
 * through Request to AdCalls with the rung's tag.
 */
#include "ads/video_ad.h"

#include <array>

#include "ads/ad_calls.h"
#include "ads/reward_user.h"

namespace tolvan {

namespace {
constexpr std::array<const char*, VideoAd::kRungs> kRungTags{
    reward_tags::kCash150, reward_tags::kCash250, reward_tags::kCash350, reward_tags::kCash500, reward_tags::kCash750};
}

VideoAd* SceneVideoAd(World& w) { return w.FindObjectOfType<VideoAd>(true); }

void VideoAd::SetInteractable(int index, bool on) {
  // Lets callers pass an index past the last rung, as VideoWatched does once all five are paid.
  if (index < 0 || static_cast<size_t>(index) >= VideoAdBtns.size()) return;
  if (Object* o = VideoAdBtns[static_cast<size_t>(index)].get())
    if (auto* b = o->GetComponent<Button>()) b->interactable = on;
}

void VideoAd::Start() {
  const AdCalls* ads = AdCalls::instance.in(world());
  const int32_t paid = ads ? ads->videoAds : 0;
  for (size_t i = 0; i < VideoAdBtns.size(); ++i) {
    ++watchedVideos;
    // With 2 paid, the count reaches 3 at index 2, so the third button goes on.
    if (watchedVideos > paid) {
      SetInteractable(static_cast<int>(i), true);
      break;
    }
  }
}

void VideoAd::VideoWatched() {
  const AdCalls* ads = AdCalls::instance.in(world());
  if (!ads) return;
  // Already includes the video just paid: at 1, button 1 goes on and button 0 off.
  const int32_t k = ads->videoAds;
  SetInteractable(k, true);
  if (k >= 1 && k <= kRungs) SetInteractable(k - 1, false);
}

void VideoAd::ShowRewardPanel(const std::string& text) {
  if (RewardPanel) RewardPanel->SetActive(true);
  if (Reward_text) Reward_text->text = text;
}

// The rung is not checked here and must be 0 to 4.
void VideoAd::Request(int rung) {
  if (AdCalls* ads = AdCalls::instance.in(world())) ads->RewardVideo(kRungTags[static_cast<size_t>(rung)]);
}

void VideoAd::RewardVideo1() { Request(0); }
void VideoAd::RewardVideo2() { Request(1); }
void VideoAd::RewardVideo3() { Request(2); }
void VideoAd::RewardVideo4() { Request(3); }
void VideoAd::RewardVideo5() { Request(4); }

}  // namespace tolvan
