/*
 * Decides when ads of networks A and B are requested, shown and paid for. Start hooks up the
 * network B listener and leaves StartUp to the consent object when there is one; network A's own
 * start report then triggers the first rewarded, interstitial and banner requests. Interstitial
 * flows pass FlowGate, while a rewarded request travels from RewardVideo through a later network
 * report to Payout, with _reward and rewardPending_ carrying it in between. Network reports reach
 * the component through a Ref checked at each call, except the native ad's, which goes into a
 * mailbox that Update polls.
 */
#include "ads/ad_calls.h"

#include <exception>

#include "ads/cp_manager.h"
#include "ads/custom_open_link.h"
#include "ads/disable_ad_ui.h"
#include "ads/native_ad.h"
#include "platform/adnet/ad_consent.h"
#include "platform/adnet/ad_networks.h"
#include "platform/analytics/analytics_service.h"
#include "platform/runtime/ui.h"

namespace tolvan {

// The ad is stored before the flag is raised with release order, so a frame that sees the flag
// through Update's exchange also finds the ad. The lock is still needed because a second report
// can replace the pointer while nativeAd() copies it.
void AdCalls::NativeMailbox::Put(std::shared_ptr<AdNetworkA::NativeAd> a) {
  {
    std::lock_guard lock(mutex);
    ad = std::move(a);
  }
  unifiedNativeAdLoaded.store(true, std::memory_order_release);
}

void AdCalls::Awake() { ClaimLongLivedInstance(instance, this); }

void AdCalls::OnDestroy() {
  // The slot is cleared only when it still points here, so a duplicate being destroyed does not
  // unhook the live instance.
  if (instance.in(world()) == this) instance = nullptr;
  listener_.reset();
}

AdNetworkA* AdCalls::A() const {
  AdNetworks* n = AdNetworks::Instance.in(world());
  return n ? n->a() : nullptr;
}

AdNetworkB* AdCalls::B() const {
  AdNetworks* n = AdNetworks::Instance.in(world());
  return n ? n->b() : nullptr;
}

void AdCalls::Report(const std::string& event) {
  if (AnalyticsService* a = AnalyticsService::Instance.in(world())) a->Report(event);
}

bool AdCalls::IsValidSDK() {
  // The bound is inclusive: 2048 MB passes, 2047 does not. Each call sends an event, so StartUp's
  // own checks on a 4096 MB device report ValidSDK, ValidDevice and ValidSDK again.
  const bool ok = world().device().systemMemoryMB >= 2048;
  Report(ok ? "ValidSDK" : "InValidSDK");
  return ok;
}

bool AdCalls::IsValidDevice() {
  const bool ok = world().device().systemMemoryMB >= 1024;
  Report(ok ? "ValidDevice" : "InValidDevice");
  return ok;
}

void AdCalls::Start() {
  if (instance.in(world()) != this) return;  // a duplicate, on its way out
  // The ids are swapped before StartUp can run, since the requests it leads to read them.
  if (TestAds) {
    InterstitialUnitId = kTestInterstitialUnit;
    BannerUnitId1 = BannerUnitId2 = kTestBannerUnit;
    RewardedUnitId = kTestRewardedUnit;
    NativeUnitId = kTestNativeUnit;
  }
  if (AdNetworkB* b = B()) {
    // The lambdas hold a Ref, not a raw pointer, because a report may come after this component is
    // gone; get() is then null and the report is dropped.
    Ref<AdCalls> self(this);
    AdNetworkB::Listener l;
    l.OnReady = [self](const std::string& p) {
      if (AdCalls* c = self.get()) c->OnVideoReady(p);
    };
    l.OnError = [self](const std::string& m) {
      if (AdCalls* c = self.get()) c->OnVideoError(m);
    };
    l.OnStarted = [self](const std::string& p) {
      if (AdCalls* c = self.get()) c->OnVideoStarted(p);
    };
    l.OnFinished = [self](const std::string& p, AdNetworkB::ShowResult r) {
      if (AdCalls* c = self.get()) c->OnVideoFinished(p, r);
    };
    listener_ = b->AddListener(std::move(l));
  }
  // Nothing of the networks starts before the player has accepted the privacy policy; the
  // consent object hands both networks the record before it runs this.
  Ref<AdCalls> self(this);
  if (AdConsent* consent = AdConsent::Instance.in(world()))
    consent->WhenGranted([self] {
      if (AdCalls* c = self.get()) c->StartUp();
    });
  else
    StartUp();
}

void AdCalls::StartUp() {
  // The flag is set before the memory checks, so it tells that start-up was attempted, not that a
  // network runs. A second call does nothing.
  if (started_) return;
  started_ = true;
  if (IsValidSDK() && IsValidDevice())
    if (AdNetworkB* b = B()) b->Initialize(VideoNetworkGameId, TestAds);
  if (!IsValidSDK()) return;
  AdNetworkA* a = A();
  if (!a) return;
  Ref<AdCalls> self(this);
  a->Initialize([self] {
    if (AdCalls* c = self.get()) c->OnNetworkAStarted();
  });
}

void AdCalls::OnNetworkAStarted() {
  // The rewarded ad is loaded whatever the remote switches say. Interstitials and banners need a
  // cpManager that allows them, so without a manager neither is requested here.
  CreateAndLoadRewardedAd();
  cpManager* cp = cpManager::instance.in(world());
  if (cp && cp->InterstitialsAllowed()) RequestInterstitial();
  // Banners are asked for here only: a switch that turns on later brings none this run.
  if (cp && cp->BannersAllowed()) {
    RequestBanner1();
    if (TwoBanners) RequestBanner2();
  }
}

// Each request replaces the ad object held so far. HandleOnAdClosed calls this again after a
// close, so the next interstitial is already loading before a flow asks for it.
void AdCalls::RequestInterstitial() {
  if (!IsValidSDK()) return;
  AdNetworkA* a = A();
  if (!a) return;
  interstitial = a->CreateInterstitial(InterstitialUnitId);
  interstitial->LoadAd();
  Ref<AdCalls> self(this);
  interstitial->OnAdFailedToLoad = [self](const std::string& m) {
    if (AdCalls* c = self.get()) c->HandleOnAdFailedToLoad(m);
  };
  interstitial->OnAdClosed = [self] {
    if (AdCalls* c = self.get()) c->HandleOnAdClosed();
  };
}

void AdCalls::CreateAndLoadRewardedAd() {
  if (!IsValidSDK()) return;
  AdNetworkA* a = A();
  if (!a) return;
  rewardedAd = a->CreateRewardedAd(RewardedUnitId);
  Ref<AdCalls> self(this);
  rewardedAd->OnAdFailedToLoad = [self](const std::string& m) {
    if (AdCalls* c = self.get()) c->HandleRewardedAdFailedToLoad(m);
  };
  rewardedAd->OnUserEarnedReward = [self] {
    if (AdCalls* c = self.get()) c->HandleUserEarnedReward();
  };
  rewardedAd->OnAdClosed = [self] {
    if (AdCalls* c = self.get()) c->HandleRewardedAdClosed();
  };
  // Loading starts after the handlers are set, so a report that comes at once still finds them.
  rewardedAd->LoadAd();
}

static AdNetworkA::AdSize SizeOf(AdSizes s) {
  return s == AdSizes::Banner ? AdNetworkA::AdSize::kBanner : AdNetworkA::AdSize::kSmartBanner;
}

void AdCalls::RequestBanner1() {
  if (!IsValidSDK()) return;
  world().log().Write("Banner Ad 1 Req");
  AdNetworkA* a = A();
  if (!a) return;
  bannerView1 = a->CreateBanner(BannerUnitId1, SizeOf(_bannerType), _bannerPosition1);
  bannerView1->LoadAd();
  // Counts requests, not banners that loaded.
  ++bannersRequested_;
}

void AdCalls::RequestBanner2() {
  if (!IsValidSDK()) return;
  world().log().Write("Banner Ad 2 Req");
  AdNetworkA* a = A();
  if (!a) return;
  bannerView2 = a->CreateBanner(BannerUnitId2, SizeOf(_bannerType), _bannerPosition2);
  bannerView2->LoadAd();
  ++bannersRequested_;
}

void AdCalls::RequestNativeAd() {
  if (!IsValidSDK()) return;
  AdNetworkA* a = A();
  if (!a) return;
  nativeLoader_ = a->CreateNativeAdLoader(NativeUnitId);
  // The report comes on another thread: it only leaves the ad in the mailbox.
  std::weak_ptr<NativeMailbox> box = native_;
  // Once the component has released its mailbox, lock() returns null and a late ad is dropped.
  nativeLoader_->OnUnifiedNativeAdLoaded = [box](std::shared_ptr<AdNetworkA::NativeAd> ad) {
    if (auto b = box.lock()) b->Put(std::move(ad));
  };
  nativeLoader_->LoadAd();
}

void AdCalls::HandleUnifiedNativeAdLoaded(std::shared_ptr<AdNetworkA::NativeAd> ad) { native_->Put(std::move(ad)); }

// Copies the pointer under the lock, so the caller's ad stays alive even if a newer report
// replaces it.
std::shared_ptr<AdNetworkA::NativeAd> AdCalls::nativeAd() const {
  std::lock_guard lock(native_->mutex);
  return native_->ad;
}

bool AdCalls::unifiedNativeAdLoaded() const { return native_->unifiedNativeAdLoaded.load(std::memory_order_acquire); }

void AdCalls::Update() {
  // The exchange tests and lowers the flag in one step; with a separate load and store, a report
  // arriving between them would lose its flag. Two reports between frames are handled once, with
  // the newer ad.
  if (!native_->unifiedNativeAdLoaded.exchange(false, std::memory_order_acq_rel)) return;
  world().log().Write("Unified native ad loaded.");
  std::shared_ptr<AdNetworkA::NativeAd> ad = nativeAd();
  Object* raw = RawImg.get();
  if (!ad || !raw) return;
  if (auto* image = raw->GetComponent<Image>()) {
    image->picture = ad->GetIconTexture();
    image->color = Color{1, 1, 1, 1};
  }
  if (auto* badge = raw->GetComponent<NativeAd>(); badge && badge->AdsText) badge->AdsText->SetActive(true);
  ad->RegisterIconImageGameObject(*raw);
}

// ---- interstitials ----

bool AdCalls::FlowGate() {
  // IsValidSDK comes first, so its event goes out even when CheckCrossPromo then refuses the flow.
  // A missing cpManager counts as a refusal.
  if (!IsValidSDK() || CheckCrossPromo) return false;
  cpManager* cp = cpManager::instance.in(world());
  return cp && cp->InterstitialsAllowed();
}

bool AdCalls::ALoaded() const { return interstitial && interstitial->IsLoaded(); }

// Callers must have seen ALoaded() return true, since interstitial is used here without a null
// check.
bool AdCalls::ShowA() {
  interstitial->Show();
  // A show that took leaves the ad no longer loaded (on screen, played out, or spent).
  const bool shown = !interstitial->IsLoaded();
  if (shown) ++interstitialsShown_;
  return shown;
}

bool AdCalls::ShowB() {
  AdNetworkB* b = B();
  if (!b) return false;
  b->Show();
  // Success is inferred: the flows call this only after BReady was true, so an ad that is no
  // longer ready was taken by the show.
  const bool shown = !b->IsReady();
  if (shown) ++interstitialsShown_;
  return shown;
}

static bool BReady(AdNetworkB* b) { return b && b->IsReady(); }

// For flow "ShowInterstitialB" and message "x", the event is "ShowInterstitialB x" with the flow
// name and "x" without it; the log line, if wanted, is "ShowInterstitialB: x".
void AdCalls::ReportFailure(const std::string& flow, const std::string& message, bool analyticsWithFlowName, bool log) {
  Report(analyticsWithFlowName ? flow + " " + message : message);
  if (log) world().log().Write(flow + ": " + message);
}

// Shows or requests, not both: with nothing loaded this call shows no ad, and the one requested
// now serves a later call.
void AdCalls::ShowInterstitialA() {
  if (!FlowGate()) return;
  try {
    if (ALoaded())
      ShowA();
    else
      RequestInterstitial();
  } catch (const std::exception& e) {
    ReportFailure("ShowInterstitialA", e.what(), true, true);
  }
}

void AdCalls::ShowInterstitialAThenB() {
  if (!FlowGate()) return;
  try {
    // The result is not used: the flow goes on either way, and the call only sends its event.
    IsValidDevice();
    if (ALoaded()) {
      ShowA();
    } else {
      // A's next ad is requested before B is tried, so A can be ready for a later call even when B
      // covers this one.
      RequestInterstitial();
      if (BReady(B())) ShowB();
    }
  } catch (const std::exception& e) {
    ReportFailure("ShowInterstitialAThenB", e.what(), true, false);
  }
}

// B has priority here, and A is requested only when neither network has an ad to show.
void AdCalls::ShowInterstitialBThenA() {
  if (!FlowGate()) return;
  try {
    IsValidDevice();
    if (BReady(B()))
      ShowB();
    else if (ALoaded())
      ShowA();
    else
      RequestInterstitial();
  } catch (const std::exception& e) {
    ReportFailure("ShowInterstitialBThenA", e.what(), false, true);
  }
}

void AdCalls::ShowInterstitialB() {
  if (!FlowGate()) return;
  try {
    IsValidDevice();
    if (BReady(B())) ShowB();
  } catch (const std::exception& e) {
    ReportFailure("ShowInterstitialB", e.what(), true, true);
  }
}

// A failed load is not retried from here; the next flow that tries network A and finds nothing
// loaded asks again.
void AdCalls::HandleOnAdFailedToLoad(const std::string&) {}

void AdCalls::HandleOnAdClosed() { RequestInterstitial(); }

bool AdCalls::showing() const {
  const AdNetworkA* a = A();
  const AdNetworkB* b = B();
  return (a && a->showing()) || (b && b->showing());
}

// ---- rewarded videos ----

void AdCalls::RewardVideo(const std::string& reward) {
  if (rewardPending_) {
    // A rewarded ad is on screen for the tag before: a second tag would change what it pays.
    world().log().Write("RewardVideo: '" + reward + "' ignored, a rewarded video is already playing");
    return;
  }
  // Stored before any path can reach Payout, because RewardUser grants the tag held in _reward.
  _reward = reward;
  // Below 2048 MB, or in cross-promotion mode, the reward is paid at once without a video.
  if (!IsValidSDK() || CheckCrossPromo) {
    Payout();
    return;
  }
  try {
    IsValidDevice();
    bool shown = false;
    // A show that took leaves the ad no longer ready; its reports (paid, closed, failed)
    // come later and settle the request. An ad played out at once is still one that took.
    if (rewardedAd && rewardedAd->IsLoaded()) {
      rewardedAd->Show();
      shown = !rewardedAd->IsLoaded();
    } else {
      // B is asked only about its rewarded placement, and A's next ad is requested whether or not
      // B had one.
      if (AdNetworkB* b = B(); b && b->IsReady(myPlacementId)) {
        b->Show(myPlacementId);
        shown = !b->IsReady(myPlacementId);
      }
      CreateAndLoadRewardedAd();
    }
    if (shown) {
      // From here a second RewardVideo is refused until a payout, a close or a finish report
      // clears the flag.
      rewardPending_ = true;
      ++rewardedShown_;
    } else {
      TellNoVideo();
    }
  } catch (const std::exception& e) {
    Report(std::string("RewardVideo ") + e.what());
    world().log().Write(std::string("RewardVideo: ") + e.what());
  }
}

// Uses the assigned NoVideoNote, or else the object of a DisableAdUi found in the world. Switching
// it off and on matters because that component starts its 0.95 s timer in OnEnable, which a note
// already up would not run again.
void AdCalls::TellNoVideo() {
  world().log().Write("RewardVideo: no video available for '" + _reward + "'");
  _reward.clear();  // nothing asked for is left to pay
  Object* note = NoVideoNote.get();
  if (!note)
    if (auto* d = world().FindObjectOfType<DisableAdUi>(true)) note = &d->object();
  if (!note) return;
  // Shown afresh each time: its own timer hides it again.
  note->SetActive(false);
  note->SetActive(true);
}

// RewardUser needs the tag, so it is cleared only afterwards. Lowering rewardPending_ makes a
// second report for the same ad pay nothing.
void AdCalls::Payout() {
  RewardUser();
  _reward.clear();
  rewardPending_ = false;
}

// No retry here: the next RewardVideo that finds no loaded ad requests another.
void AdCalls::HandleRewardedAdFailedToLoad(const std::string&) {}

void AdCalls::HandleUserEarnedReward() {
  if (rewardPending_) Payout();
}

void AdCalls::HandleRewardedAdClosed() {
  // Closed early (or after paying): nothing is left pending.
  if (rewardPending_) {
    rewardPending_ = false;
    _reward.clear();
  }
  CreateAndLoadRewardedAd();
}

// Readiness is asked at show time, so the ready, error and started reports change nothing.
void AdCalls::OnVideoReady(const std::string&) {}

void AdCalls::OnVideoError(const std::string&) {}

void AdCalls::OnVideoStarted(const std::string&) {}

void AdCalls::OnVideoFinished(const std::string& placement, AdNetworkB::ShowResult result) {
  using R = AdNetworkB::ShowResult;
  if (result == R::kFailed) world().log().Write("The ad did not finish due to an error.");
  // Only the rewarded placement pays, and only for a request still pending: an interstitial
  // played to its end pays nothing again.
  if (placement != myPlacementId || !rewardPending_) return;
  // Any other result, such as kFailed, ends the request unpaid, so that a new RewardVideo is
  // accepted.
  if (result == R::kFinished) {
    Payout();
  } else {
    rewardPending_ = false;
    _reward.clear();
  }
}

// The list holds weak pointers only: the caller owns the returned token, and dropping it ends the
// registration. Expired entries are swept on each add, and new ones go to the back, so the order
// runs from oldest to newest.
std::shared_ptr<RewardReceiver> AdCalls::AddRewardReceiver(RewardReceiver r) {
  auto token = std::make_shared<RewardReceiver>(std::move(r));
  std::erase_if(receivers_, [](const std::weak_ptr<RewardReceiver>& w) { return w.expired(); });
  receivers_.push_back(token);
  return token;
}

// ---- cross-promotion window ----

void AdCalls::CloseCrossPromoWindow() {
  if (CrossAdsParent) CrossAdsParent->SetActive(false);
}

void AdCalls::OpenCrossPromoLink(const std::string& link) {
  OpenPromoAddress(world(), link);  // only web and store addresses reach the system
  CloseCrossPromoWindow();
  Report("Cross Promo Ad Clicked");
}

}  // namespace tolvan
