// The reward dispatch: what each reward tag grants, and to whom.
#include "ads/reward_user.h"

#include <array>
#include <utility>

#include "ads/ad_calls.h"
#include "ads/video_ad.h"
#include "profile/player_inventory.h"

namespace tolvan {

// The comparison is by content, case and spacing included, so "cash 150" pays nothing.
std::optional<int32_t> CashForRewardTag(const std::string& tag) {
  static constexpr std::array<std::pair<const char*, int32_t>, 5> kCash{{{reward_tags::kCash150, 150},
                                                                         {reward_tags::kCash250, 250},
                                                                         {reward_tags::kCash350, 350},
                                                                         {reward_tags::kCash500, 500},
                                                                         {reward_tags::kCash750, 750}}};
  for (const auto& [t, amount] : kCash)
    if (tag == t) return amount;
  return std::nullopt;
}

std::string CarVideoTag(const std::string& car) { return reward_tags::kCarVideoPrefix + car; }

// Undoes CarVideoTag: the prefix is 10 characters, so "CAR VIDEO x" has 11 and gives "x", while
// the bare prefix gives nothing.
std::optional<std::string> CarForRewardTag(const std::string& tag) {
  const std::string prefix = reward_tags::kCarVideoPrefix;
  if (tag.size() <= prefix.size() || tag.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  return tag.substr(prefix.size());
}

// Takes the tag through the cash table first, then the two run rewards, then the car prefix; a tag
// that matches none of them is dropped without a log line.
void AdCalls::RewardUser() {
  // A copy, so a receiver that leads to another request cannot change the tag halfway through.
  const std::string tag = _reward;
  // The latest live receiver that answers the step; expired ones are skipped.
  auto answer = [this](auto member) -> const RewardReceiver* {
    // Walks from the newest receiver back and passes over one whose member is unset, so different
    // receivers can answer different steps.
    for (auto it = receivers_.rbegin(); it != receivers_.rend(); ++it)
      if (auto r = it->lock(); r && (*r).*member) return r.get();
    return nullptr;
  };
  VideoAd* ladder = SceneVideoAd(world());
  if (std::optional<int32_t> cash = CashForRewardTag(tag)) {
    // Paid into the profile whatever scene is up; the scene's controller only shows it.
    PlayerInventory* profile = PlayerInventory::Instance.in(world());
    // Leaves before the count goes up, so an unpaid video does not move the ladder.
    if (!profile) {
      world().log().Write("RewardUser: no profile to pay '" + tag + "' into");
      return;
    }
    // Payment comes first because CashPaid needs the resulting total.
    const int32_t total = profile->UpdateCash(*cash);
    // Must precede VideoWatched, which reads this count to choose the next rung. The test stops it
    // at INT32_MAX instead of overflowing.
    if (videoAds < INT32_MAX) ++videoAds;
    if (const RewardReceiver* r = answer(&RewardReceiver::CashPaid)) r->CashPaid(*cash, total);
    if (ladder) {
      ladder->ShowRewardPanel(tag);
      ladder->VideoWatched();
    }
  } else if (tag == reward_tags::kSaveMe) {
    // The panel comes up even when no receiver answers the second chance.
    if (ladder) ladder->ShowRewardPanel("2nd Chance");
    if (const RewardReceiver* r = answer(&RewardReceiver::SecondChanceVideoSuccess))
      r->SecondChanceVideoSuccess();
    else
      world().log().Write("RewardUser: 'SaveMe' with no run to go on");
  } else if (tag == reward_tags::kDoubleCash) {
    if (const RewardReceiver* r = answer(&RewardReceiver::DoubleCoinsSuccess))
      r->DoubleCoinsSuccess();
    else
      world().log().Write("RewardUser: 'DOUBLE CASH' with no run to pay");
  } else if (std::optional<std::string> car = CarForRewardTag(tag)) {
    if (const RewardReceiver* r = answer(&RewardReceiver::CarVideoWatched))
      r->CarVideoWatched(*car);
    else
      world().log().Write("RewardUser: a car video with no garage to count it");
  }
}

}  // namespace tolvan
