/*
 * Simulates an ad network by turning starts, loads and closings into timed callbacks on one queue
 * in Core, which Poll fires once they are due. Ads, banners and loaders refer to Core weakly, and
 * the queued callbacks refer weakly to both sides, so either may be destroyed first and a late
 * report then does nothing. A load that comes due before the network has started fails.
 * Full-screen ads share one showing flag, so a second cannot appear while one is up.
 */
#include "platform/adnet/ad_network_a.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/adnet/ad_consent.h"
#include "platform/adnet/house_creatives.h"

namespace tolvan {

struct AdNetworkA::Core {
  World& world;
  NetworkKnobs knobs;
  FillDraw draw;
  std::shared_ptr<AdScreen> screen;
  bool started = false;
  bool starting = false;
  std::function<void()> onStarted;
  // Entries due at the same time fire in the order they were queued, which seq records.
  struct Due {
    double at;
    uint64_t seq;
    std::function<void()> fire;
  };
  std::vector<Due> due;
  uint64_t seq = 0;
  std::map<std::string, std::string> metadata;
  std::vector<std::weak_ptr<BannerView>> banners;
  bool showing = false;
  PictureRef nativeIcon = HouseNativeIcon();
  std::vector<std::thread> reporters;  // the native reports' threads, joined at the end

  Core(World& w, NetworkKnobs k, std::shared_ptr<AdScreen> s)
      : world(w), knobs(k), draw(k.seed), screen(s ? std::move(s) : std::make_shared<InstantAdScreen>()) {}
  ~Core() {
    // Destroying a joinable std::thread would end the program, so this waits for each native
    // report handler to return.
    for (auto& t : reporters) t.join();
  }
  double now() const { return world.time().unscaledTime; }
  // Unscaled time keeps ads moving while the game is paused by its time scale. A delay of 0 still
  // goes through the queue and never calls back directly.
  void After(double seconds, std::function<void()> fire) { due.push_back({now() + seconds, seq++, std::move(fire)}); }
  // A load's outcome: the message when it failed, empty when filled.
  std::string Outcome() {
    // Checked when the load falls due, not when it is requested. If an ungated Initialize and then
    // LoadAd are both called at 10 s with a 2 s delay, both fall due at 12 s; the start was queued
    // first, so the load can still fill.
    if (!started) return "the network is not started";
    if (knobs.failLoad) return "network error";
    return draw.Filled(knobs.fill) ? "" : "no fill";
  }
};

AdNetworkA::FullScreenAd::FullScreenAd(std::weak_ptr<Core> core, AdFormat format, std::string unit)
    : core_(std::move(core)), format_(format), unit_(std::move(unit)) {}

void AdNetworkA::FullScreenAd::LoadAd() {
  auto core = core_.lock();
  // Loading during a showing would overwrite kShowing, and the close report, which checks for that
  // state, would be lost.
  if (!core || state_ == State::kShowing) return;
  state_ = State::kLoading;
  // Loads at 0 s and 1 s with a 2 s delay take tickets 1 and 2. At 2 s the first finds ticket 2
  // and gives up; the second reports at 3 s.
  uint64_t ticket = ++ticket_;
  std::weak_ptr<FullScreenAd> weak = weak_from_this();
  std::weak_ptr<Core> weakCore = core;
  core->After(core->knobs.loadDelay, [weak, weakCore, ticket] {
    auto self = weak.lock();
    auto c = weakCore.lock();
    if (!self || !c || self->ticket_ != ticket || self->state_ != State::kLoading) return;
    std::string failed = c->Outcome();
    // The state is settled before the handler runs, so a handler that calls LoadAd again does not
    // have its kLoading overwritten.
    self->state_ = failed.empty() ? State::kLoaded : State::kIdle;
    if (!failed.empty() && self->OnAdFailedToLoad) self->OnAdFailedToLoad(failed);
  });
}

bool AdNetworkA::FullScreenAd::IsLoaded() const { return state_ == State::kLoaded; }

void AdNetworkA::FullScreenAd::Show() {
  auto core = core_.lock();
  if (!core || state_ != State::kLoaded || core->showing) return;
  std::weak_ptr<FullScreenAd> weak = weak_from_this();
  std::weak_ptr<Core> weakCore = core;
  if (core->knobs.failShow) {
    // Nothing comes on screen; the ad is spent and reported closed unwatched, so the game
    // loads another as after any close, and pays nothing.
    state_ = State::kIdle;
    // Queued so that OnAdClosed does not run inside the caller's Show.
    core->After(0, [weak] {
      if (auto self = weak.lock(); self && self->OnAdClosed) self->OnAdClosed();
    });
    return;
  }
  // Both are set before Present because a screen may finish within that call; set afterwards, the
  // flag would stay true and block later ads.
  state_ = State::kShowing;
  core->showing = true;
  AdShowing ad{format_, unit_, format_ == AdFormat::kRewarded ? 15.0 : 5.0, format_ == AdFormat::kInterstitial};
  core->screen->Present(ad, [weak, weakCore](bool watchedToEnd) {
    auto c = weakCore.lock();
    if (!c) return;
    // Cleared even if the ad object is gone, otherwise a dropped ad would block the network's
    // other full-screen ads.
    c->showing = false;
    // Reported at the next poll, on the main thread, like every other report.
    c->After(0, [weak, watchedToEnd] {
      auto self = weak.lock();
      if (!self || self->state_ != State::kShowing) return;
      // Back to idle before the handlers, so that OnAdClosed can call LoadAd, which refuses while
      // the state is kShowing.
      self->state_ = State::kIdle;
      if (watchedToEnd) self->Earned();
      if (self->OnAdClosed) self->OnAdClosed();
    });
  });
}

void AdNetworkA::BannerView::LoadAd() {
  auto core = core_.lock();
  if (!core || destroyed_) return;
  uint64_t ticket = ++ticket_;
  std::weak_ptr<BannerView> weak = weak_from_this();
  std::weak_ptr<Core> weakCore = core;
  // Listed once however often it reloads; a duplicate entry would make bannersOnScreen return the
  // same banner twice.
  if (std::none_of(core->banners.begin(), core->banners.end(),
                   [this](const std::weak_ptr<BannerView>& b) { return b.lock().get() == this; }))
    core->banners.push_back(weak);
  core->After(core->knobs.loadDelay, [weak, weakCore, ticket] {
    auto self = weak.lock();
    auto c = weakCore.lock();
    if (!self || !c || self->ticket_ != ticket || self->destroyed_) return;
    std::string failed = c->Outcome();
    // A failed reload leaves loaded_ alone, so a banner already on screen stays there.
    if (failed.empty())
      self->loaded_ = true;
    else if (self->OnAdFailedToLoad)
      self->OnAdFailedToLoad(failed);
  });
}

void AdNetworkA::BannerView::Destroy() {
  // Final for this banner: LoadAd refuses from now on and pending loads drop their result.
  destroyed_ = true;
  loaded_ = false;
}

bool AdNetworkA::NativeAd::RegisterIconImageGameObject(Object& o) {
  view_ = ObjectRef(&o);
  return true;
}

void AdNetworkA::NativeAdLoader::LoadAd() {
  auto core = core_.lock();
  if (!core) return;
  std::weak_ptr<NativeAdLoader> weak = weak_from_this();
  std::weak_ptr<Core> weakCore = core;
  core->After(core->knobs.loadDelay, [weak, weakCore] {
    auto self = weak.lock();
    auto c = weakCore.lock();
    // A failed native load is silent, as the loader has no failure handler.
    if (!self || !c || !c->Outcome().empty() || !self->OnUnifiedNativeAdLoaded) return;
    // The report comes from a thread of the network's own, as the real kind does.
    auto ad = std::make_shared<NativeAd>(c->nativeIcon);
    // The thread gets its own copy of the handler, so the loader may be released while the report
    // runs.
    c->reporters.emplace_back([report = self->OnUnifiedNativeAdLoaded, ad] { report(ad); });
  });
}

AdNetworkA::AdNetworkA(World& w, NetworkKnobs knobs, std::shared_ptr<AdScreen> screen)
    : core_(std::make_shared<Core>(w, knobs, std::move(screen))), reg_(w.services().Add(*this)) {}

AdNetworkA::~AdNetworkA() = default;

// Call this before Initialize, which looks at the gate once; a gate set later would not hold back
// a start already begun.
void AdNetworkA::GateOn(AdConsent& consent) {
  std::weak_ptr<Core> weak = core_;
  consent.AddNetwork([weak](const std::string& c, const std::string& k, const std::string& v) {
    if (auto core = weak.lock()) core->metadata[c + "/" + k] = v;
  });
  // Held by reference to the component: a consent gone with its world starts nothing.
  gate_ = [ref = Ref<AdConsent>(&consent)](std::function<void()> start) {
    if (AdConsent* c = ref.get()) c->WhenGranted(std::move(start));
  };
}

void AdNetworkA::Initialize(std::function<void()> started) {
  // A second call is refused even while the first still waits for consent, and its callback is
  // dropped.
  if (core_->starting || core_->started) return;
  core_->starting = true;
  core_->onStarted = std::move(started);
  std::weak_ptr<Core> weak = core_;
  auto begin = [weak] {
    auto c = weak.lock();
    if (!c) return;
    // The delay counts from the moment the gate opens: consent at 30 s with a 2 s delay starts the
    // network at 32 s.
    c->After(c->knobs.loadDelay, [weak] {
      auto core = weak.lock();
      if (!core) return;
      core->started = true;
      // Moved out before the call, so it runs once and its captures are released afterwards.
      if (auto cb = std::exchange(core->onStarted, nullptr)) cb();
    });
  };
  if (gate_)
    gate_(begin);
  else
    begin();
}

bool AdNetworkA::started() const { return core_->started; }

void AdNetworkA::SetMetadata(const std::string& category, const std::string& key, const std::string& value) {
  core_->metadata[category + "/" + key] = value;
}

const std::map<std::string, std::string>& AdNetworkA::metadata() const { return core_->metadata; }

std::shared_ptr<AdNetworkA::InterstitialAd> AdNetworkA::CreateInterstitial(const std::string& unitId) {
  return std::make_shared<InterstitialAd>(core_, unitId);
}
std::shared_ptr<AdNetworkA::RewardedAd> AdNetworkA::CreateRewardedAd(const std::string& unitId) {
  return std::make_shared<RewardedAd>(core_, unitId);
}
std::shared_ptr<AdNetworkA::BannerView> AdNetworkA::CreateBanner(const std::string& unitId, AdSize size,
                                                                 AdPosition position) {
  return std::make_shared<BannerView>(core_, unitId, size, position);
}
std::shared_ptr<AdNetworkA::NativeAdLoader> AdNetworkA::CreateNativeAdLoader(const std::string& unitId) {
  return std::make_shared<NativeAdLoader>(core_, unitId);
}

void AdNetworkA::SetNativeIcon(PictureRef icon) {
  // A null icon keeps the current one. Native ads already created hold on to the icon they were
  // given.
  if (icon) core_->nativeIcon = std::move(icon);
}

// Returns owning pointers, so the banners stay alive while the caller draws them.
std::vector<std::shared_ptr<AdNetworkA::BannerView>> AdNetworkA::bannersOnScreen() const {
  std::vector<std::shared_ptr<BannerView>> out;
  for (auto& w : core_->banners)
    if (auto b = w.lock(); b && b->onScreen()) out.push_back(b);
  return out;
}

bool AdNetworkA::showing() const { return core_->showing; }

void AdNetworkA::Poll(World&) {
  std::erase_if(core_->banners, [](const std::weak_ptr<BannerView>& b) { return b.expired(); });
  // The small margin lets an entry fire on time despite floating-point rounding in its due time.
  double now = core_->now() + 1e-9;
  std::vector<Core::Due> ready;
  for (auto it = core_->due.begin(); it != core_->due.end();)
    if (it->at <= now) {
      // Due entries leave the queue before any of them fires, since a callback may call After and
      // so reallocate the vector being walked.
      ready.push_back(std::move(*it));
      it = core_->due.erase(it);
    } else {
      ++it;
    }
  std::sort(ready.begin(), ready.end(),
            [](const Core::Due& a, const Core::Due& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; });
  // What a report causes (a new load) waits for a later poll.
  std::weak_ptr<Core> alive = core_;
  for (auto& d : ready) {
    // A callback may destroy the network; with Core gone, the remaining reports are dropped and no
    // member is touched again.
    if (alive.expired()) return;
    d.fire();
  }
}

}  // namespace tolvan
