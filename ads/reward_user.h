#pragma once
// The reward tags a rewarded request names, and who answers a granted reward beyond the
// profile. Cash is paid through the profile in any scene; the scene's controllers only
// refresh what they show. The run's second chance and doubled cash are answered by the
// run's controller, which adds a receiver while it lives.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tolvan {

namespace reward_tags {
inline constexpr const char* kCash150 = "CASH 150";
inline constexpr const char* kCash250 = "CASH 250";
inline constexpr const char* kCash350 = "CASH 350";
inline constexpr const char* kCash500 = "CASH 500";
inline constexpr const char* kCash750 = "CASH 750";
inline constexpr const char* kSaveMe = "SaveMe";
inline constexpr const char* kDoubleCash = "DOUBLE CASH";
// A video watched towards unlocking a car: this prefix, then the car's identifier.
inline constexpr const char* kCarVideoPrefix = "CAR VIDEO ";
}  // namespace reward_tags

// The tag of a video watched towards unlocking `car`.
std::string CarVideoTag(const std::string& car);
// The car a car-video tag names; absent for any other tag (or an empty identifier).
std::optional<std::string> CarForRewardTag(const std::string& tag);

// The cash a tag pays when it is one of the five cash tags (exact match); absent otherwise.
std::optional<int32_t> CashForRewardTag(const std::string& tag);

// A controller's answers to granted rewards; an unset one skips its step. Added to the ad
// mediation with AdCalls::AddRewardReceiver and heard while the returned token is held.
struct RewardReceiver {
  // Cash already paid into the profile: refresh the labels with the new total.
  std::function<void(int32_t amount, int32_t total)> CashPaid;
  // "SaveMe": restore the wrecked car and go on (the run's SecondChanceVideoSuccess).
  std::function<void()> SecondChanceVideoSuccess;
  // "DOUBLE CASH": pay the run's cash once more (the run's DoubleCoinsSuccess).
  std::function<void()> DoubleCoinsSuccess;
  // A car video: count it for the car named (the garage, through the profile's PayCarVideo).
  std::function<void(const std::string& car)> CarVideoWatched;
};

}  // namespace tolvan
