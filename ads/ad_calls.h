#pragma once
// The game's one gateway to advertising, long-lived for the app run and reached through
// `instance`: brings up networks A and B once the player has consented, keeps an
// interstitial, a rewarded ad and the banners of network A loaded, runs the four
// interstitial flows and the rewarded videos, and hands payouts to the reward dispatch.
//
// Every decision is gated by the device's memory (IsValidSDK at 2048 MB, IsValidDevice at
// 1024 MB, each reporting an analytics event), by TestAds / CheckCrossPromo, and by the
// remote switches of cpManager. A payout pays only a rewarded request still pending, and
// clears it: an interstitial watched to its end never pays the last tag again.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ads/reward_user.h"
#include "platform/adnet/ad_network_a.h"
#include "platform/adnet/ad_network_b.h"
#include "platform/runtime/singleton.h"

namespace tolvan {

enum class AdSizes : int { Banner = 0, SmartBanner = 1 };

class AdCalls : public Component {
 public:
  static inline InstanceSlot<AdCalls> instance;

  std::shared_ptr<AdNetworkA::InterstitialAd> interstitial;
  std::shared_ptr<AdNetworkA::BannerView> bannerView1, bannerView2;
  std::shared_ptr<AdNetworkA::RewardedAd> rewardedAd;
  ObjectRef RawImg;  // shows the native ad's icon; set by NativeAd when it starts

  std::string VideoNetworkGameId;
  const std::string myPlacementId = AdNetworkB::kRewardedPlacement;
  std::string InterstitialUnitId, BannerUnitId1, BannerUnitId2, RewardedUnitId, NativeUnitId;
  AdSizes _bannerType = AdSizes::Banner;
  AdNetworkA::AdPosition _bannerPosition1 = AdNetworkA::AdPosition::kBottom;
  AdNetworkA::AdPosition _bannerPosition2 = AdNetworkA::AdPosition::kTop;
  bool TestAds = false;
  bool TwoBanners = false;
  bool CheckCrossPromo = false;
  ObjectRef CrossAdsParent;

  int32_t videoAds = 0;  // cash videos paid since the app started; never stored
  std::string _reward;   // tag of the last rewarded request

  // Network A's published test units, used for all five ids when TestAds is on.
  static constexpr const char* kTestInterstitialUnit = "test-a/interstitial";
  static constexpr const char* kTestBannerUnit = "test-a/banner";
  static constexpr const char* kTestRewardedUnit = "test-a/rewarded";
  static constexpr const char* kTestNativeUnit = "test-a/native";

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  bool IsValidSDK();
  bool IsValidDevice();

  void RequestInterstitial();
  void CreateAndLoadRewardedAd();
  void RequestBanner1();
  void RequestBanner2();
  void RequestNativeAd();

  void ShowInterstitialA();
  void ShowInterstitialAThenB();
  void ShowInterstitialBThenA();
  void ShowInterstitialB();

  // Runs a rewarded video for the tag. With none ready the player is told so and nothing
  // is paid.
  void RewardVideo(const std::string& reward);
  // The reward dispatch: grants `_reward` (reward_user.h).
  void RewardUser();

  // A controller's answers to rewards (reward_user.h), heard while the token is held; the
  // latest live one answers.
  [[nodiscard]] std::shared_ptr<RewardReceiver> AddRewardReceiver(RewardReceiver r);

  void CloseCrossPromoWindow();
  void OpenCrossPromoLink(const std::string& link);

  // Network A's reports.
  void HandleOnAdFailedToLoad(const std::string& message);
  void HandleOnAdClosed();
  void HandleRewardedAdFailedToLoad(const std::string& message);
  void HandleUserEarnedReward();
  void HandleRewardedAdClosed();
  // May run on any thread: only stores the ad and raises the flag.
  void HandleUnifiedNativeAdLoaded(std::shared_ptr<AdNetworkA::NativeAd> ad);
  // Network B's reports, as its listener.
  void OnVideoReady(const std::string& placement);
  void OnVideoError(const std::string& message);
  void OnVideoStarted(const std::string& placement);
  void OnVideoFinished(const std::string& placement, AdNetworkB::ShowResult result);

  // The last native ad loaded (taken under a lock: its report comes on another thread).
  std::shared_ptr<AdNetworkA::NativeAd> nativeAd() const;
  // Raised by the native ad's load report, lowered by the frame that shows its icon.
  bool unifiedNativeAdLoaded() const;
  // True from a RewardVideo that showed an ad until that ad pays or is closed.
  bool rewardPending() const { return rewardPending_; }
  // Counts for the automation.
  int interstitialsShown() const { return interstitialsShown_; }
  int rewardedShown() const { return rewardedShown_; }
  int bannersRequested() const { return bannersRequested_; }
  bool started() const { return started_; }
  // Whether a full-screen ad of either network is on screen.
  bool showing() const;
  // The "no video available" note shown when a rewarded request finds none ready.
  ObjectRef NoVideoNote;

 private:
  AdNetworkA* A() const;
  AdNetworkB* B() const;
  void StartUp();
  void OnNetworkAStarted();
  bool FlowGate();
  bool ALoaded() const;
  bool ShowA();
  bool ShowB();
  void Report(const std::string& event);
  void ReportFailure(const std::string& flow, const std::string& message, bool analyticsWithFlowName, bool log);
  void TellNoVideo();

  std::shared_ptr<AdNetworkB::Listener> listener_;
  std::vector<std::weak_ptr<RewardReceiver>> receivers_;
  // Where the native ad's report (any thread) leaves the ad for the frame. Shared with the
  // loader's report, so a report that outlives this component writes nowhere harmful.
  struct NativeMailbox {
    std::mutex mutex;
    std::shared_ptr<AdNetworkA::NativeAd> ad;
    std::atomic<bool> unifiedNativeAdLoaded{false};
    void Put(std::shared_ptr<AdNetworkA::NativeAd> a);
  };
  std::shared_ptr<NativeMailbox> native_ = std::make_shared<NativeMailbox>();
  std::shared_ptr<AdNetworkA::NativeAdLoader> nativeLoader_;
  void Payout();
  bool started_ = false;
  bool rewardPending_ = false;
  int interstitialsShown_ = 0, rewardedShown_ = 0, bannersRequested_ = 0;
};

}  // namespace tolvan
