#pragma once
// Ad network A, the full-format network, as a package of our own: banners, interstitials,
// rewarded ads and native ads by ad unit id. It behaves as its knobs say (fill, load delay,
// load and show failures), shows full-screen ads on an AdScreen the game draws, and keeps its
// banners for the game to draw. Every report reaches the game on the main thread during the
// world's service poll, except the native ad's load report, which comes on a thread of its
// own: its handler may only raise a flag (a std::atomic<bool>) for the frame to act on.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/adnet/ad_screen.h"
#include "platform/adnet/network_knobs.h"
#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {

class AdConsent;

class AdNetworkA : public FrameService {
 public:
  enum class AdSize { kBanner, kSmartBanner };  // standard 320×50, or the screen's width
  enum class AdPosition { kTop, kBottom, kTopLeft, kTopRight, kBottomLeft, kBottomRight, kCenter };
  struct Core;

  // An interstitial or a rewarded ad: load, ask, show once, then load a fresh one.
  class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
   public:
    void LoadAd();
    bool IsLoaded() const;
    void Show();
    const std::string& unitId() const { return unit_; }
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdClosed;

    virtual ~FullScreenAd() = default;

   protected:
    FullScreenAd(std::weak_ptr<Core> core, AdFormat format, std::string unit);
    virtual void Earned() {}
    friend struct Core;
    std::weak_ptr<Core> core_;
    AdFormat format_;
    std::string unit_;
    enum class State { kIdle, kLoading, kLoaded, kShowing } state_ = State::kIdle;
    uint64_t ticket_ = 0;  // a newer load outdates the report of an older one
  };
  class InterstitialAd : public FullScreenAd {
   public:
    InterstitialAd(std::weak_ptr<Core> core, std::string unit)
        : FullScreenAd(std::move(core), AdFormat::kInterstitial, std::move(unit)) {}
  };
  class RewardedAd : public FullScreenAd {
   public:
    RewardedAd(std::weak_ptr<Core> core, std::string unit)
        : FullScreenAd(std::move(core), AdFormat::kRewarded, std::move(unit)) {}
    // Watched to its end; comes before OnAdClosed. Left early, it never comes.
    std::function<void()> OnUserEarnedReward;

   private:
    void Earned() override {
      if (OnUserEarnedReward) OnUserEarnedReward();
    }
  };

  // A loaded banner shows itself and stays until hidden or destroyed.
  class BannerView : public std::enable_shared_from_this<BannerView> {
   public:
    BannerView(std::weak_ptr<Core> core, std::string unit, AdSize size, AdPosition position)
        : core_(std::move(core)), unit_(std::move(unit)), size_(size), position_(position) {}
    void LoadAd();
    void Show() { hidden_ = false; }
    void Hide() { hidden_ = true; }
    void Destroy();
    bool onScreen() const { return loaded_ && !hidden_ && !destroyed_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    const std::string& unitId() const { return unit_; }
    std::function<void(const std::string& message)> OnAdFailedToLoad;

   private:
    friend struct Core;
    std::weak_ptr<Core> core_;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false, hidden_ = false, destroyed_ = false;
    uint64_t ticket_ = 0;
  };

  class NativeAd {
   public:
    explicit NativeAd(PictureRef icon) : icon_(std::move(icon)) {}
    PictureRef GetIconTexture() const { return icon_; }
    // The object that shows the icon, so that a tap on it counts as the ad's; main thread.
    bool RegisterIconImageGameObject(Object& o);
    Object* iconView() const { return view_.get(); }

   private:
    PictureRef icon_;
    ObjectRef view_;
  };

  class NativeAdLoader : public std::enable_shared_from_this<NativeAdLoader> {
   public:
    NativeAdLoader(std::weak_ptr<Core> core, std::string unit) : core_(std::move(core)), unit_(std::move(unit)) {}
    void LoadAd();
    // Called on another thread, never the main one.
    std::function<void(std::shared_ptr<NativeAd>)> OnUnifiedNativeAdLoaded;

   private:
    friend struct Core;
    std::weak_ptr<Core> core_;
    std::string unit_;
  };

  // Without a screen the full-screen ads play out at once.
  AdNetworkA(World& w, NetworkKnobs knobs, std::shared_ptr<AdScreen> screen = nullptr);
  ~AdNetworkA() override;
  AdNetworkA(const AdNetworkA&) = delete;
  AdNetworkA& operator=(const AdNetworkA&) = delete;

  // The start waits for the player's consent from here on, and the network gets the record.
  void GateOn(AdConsent& consent);
  // `started` runs on the main thread once ads can be loaded; a second call changes nothing.
  void Initialize(std::function<void()> started);
  bool started() const;
  void SetMetadata(const std::string& category, const std::string& key, const std::string& value);
  const std::map<std::string, std::string>& metadata() const;

  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId);
  std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId);
  std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position);
  std::shared_ptr<NativeAdLoader> CreateNativeAdLoader(const std::string& unitId);
  // The icon the native ads carry (the house icon until the game sets another).
  void SetNativeIcon(PictureRef icon);

  // What the game draws: the banners on screen now, and whether a full-screen ad is up.
  std::vector<std::shared_ptr<BannerView>> bannersOnScreen() const;
  bool showing() const;

  void Poll(World& w) override;

 private:
  std::shared_ptr<Core> core_;
  std::function<void(std::function<void()>)> gate_;  // holds the start until consent
  FrameServices::Registration reg_;
};

}  // namespace tolvan
