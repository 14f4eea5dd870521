/*
 * Simulates a video ad network as a queue of timed callbacks. Fill and Report push entries onto
 * due_, and Poll takes out those whose time has come and fires them in order. Initialize queues
 * the first fills, directly or through the consent gate, so GateOn has to come before it to hold
 * the start back. Show spends a placement's ready flag, and a failed or closed show queues its
 * refill.
 */
#include "platform/adnet/ad_network_b.h"

#include <algorithm>
#include <utility>

#include "platform/adnet/ad_consent.h"

namespace tolvan {

// reg_ is the last member, so the network is registered for polling after every field Poll uses
// has been built. Parsed knobs keep the default seed 1, which starts this draw from state 2.
AdNetworkB::AdNetworkB(World& w, NetworkKnobs knobs, std::shared_ptr<AdScreen> screen)
    : world_(w),
      knobs_(knobs),
      draw_(knobs.seed + 1),
      screen_(screen ? std::move(screen) : std::make_shared<InstantAdScreen>()),
      reg_(w.services().Add(*this)) {}

AdNetworkB::~AdNetworkB() = default;

void AdNetworkB::GateOn(AdConsent& consent) {
  // The consent object may outlive the network. alive_ goes with the network, so a late call finds
  // the weak pointer expired and leaves this alone.
  std::weak_ptr<bool> alive = alive_;
  consent.AddNetwork([this, alive](const std::string& c, const std::string& k, const std::string& v) {
    if (!alive.expired()) SetMetadata(c, k, v);
  });
  // Held by reference to the component: a consent gone with its world starts nothing.
  gate_ = [ref = Ref<AdConsent>(&consent)](std::function<void()> start) {
    if (AdConsent* c = ref.get()) c->WhenGranted(std::move(start));
  };
}

std::shared_ptr<AdNetworkB::Listener> AdNetworkB::AddListener(Listener l) {
  auto held = std::make_shared<Listener>(std::move(l));
  listeners_.push_back(held);
  return held;
}

void AdNetworkB::Initialize(const std::string& gameId, bool testMode) {
  // starting_ stays set while the gate waits, so a second call before consent is ignored and the
  // first game id stands.
  if (starting_ || initialized_) return;
  starting_ = true;
  std::weak_ptr<bool> alive = alive_;
  auto begin = [this, alive, gameId, testMode] {
    if (alive.expired()) return;
    gameId_ = gameId;
    testMode_ = testMode;
    initialized_ = true;
    Fill(kDefaultPlacement);
    Fill(kRewardedPlacement);
  };
  if (gate_)
    gate_(begin);
  else
    begin();
}

void AdNetworkB::Fill(const std::string& placement) {
  due_.push_back({world_.time().unscaledTime + knobs_.loadDelay, seq_++, [this, placement] {
                    if (knobs_.failLoad) {
                      Report([](const Listener& l) {
                        if (l.OnError) l.OnError("network error");
                      });
                      return;
                    }
                    // A failed load returns before this draw, so it uses up no number from the
                    // seeded stream.
                    if (!draw_.Filled(knobs_.fill)) return;  // no fill: simply not ready
                    ready_[placement] = true;
                    Report([placement](const Listener& l) {
                      if (l.OnReady) l.OnReady(placement);
                    });
                  }});
}

bool AdNetworkB::IsReady(const std::string& placement) const {
  auto it = ready_.find(placement);
  return initialized_ && it != ready_.end() && it->second;
}

void AdNetworkB::Show(const std::string& placement) {
  if (!IsReady(placement) || showing_) return;
  // Cleared before the outcome is known, so the placement can't be shown again until a refill
  // succeeds.
  ready_[placement] = false;
  if (knobs_.failShow) {
    Report([placement](const Listener& l) {
      if (l.OnFinished) l.OnFinished(placement, ShowResult::kFailed);
    });
    Fill(placement);
    return;
  }
  // Each show gets its own pointer as its identity, so a late close from an earlier show can't end
  // this one. It is set before Present because InstantAdScreen closes inside that call.
  showing_ = std::make_shared<std::string>(placement);
  Report([placement](const Listener& l) {
    if (l.OnStarted) l.OnStarted(placement);
  });
  // Every placement but the default counts as rewarded: 15 seconds with no early exit, against 5
  // seconds and skippable.
  const bool rewarded = placement != kDefaultPlacement;
  AdShowing ad{rewarded ? AdFormat::kRewarded : AdFormat::kInterstitial, placement, rewarded ? 15.0 : 5.0, !rewarded};
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<std::string> shown = showing_;
  screen_->Present(ad, [this, alive, shown, placement](bool watchedToEnd) {
    if (alive.expired() || shown.expired() || showing_ != shown.lock()) return;  // closed once already
    showing_.reset();
    ShowResult r = watchedToEnd ? ShowResult::kFinished : ShowResult::kSkipped;
    Report([placement, r](const Listener& l) {
      if (l.OnFinished) l.OnFinished(placement, r);
    });
    Fill(placement);
  });
}

void AdNetworkB::SetMetadata(const std::string& category, const std::string& key, const std::string& value) {
  metadata_[category + "/" + key] = value;
}

void AdNetworkB::Report(std::function<void(const Listener&)> fn) {
  // Delivered at the next poll, on the main thread, never from inside the call that caused it.
  due_.push_back({world_.time().unscaledTime, seq_++, [this, fn = std::move(fn)] {
                    std::erase_if(listeners_, [](const std::weak_ptr<Listener>& w) { return w.expired(); });
                    // A handler may add listeners, which could reallocate the vector under the
                    // loop. Those added now hear the next report.
                    auto snapshot = listeners_;
                    for (auto& w : snapshot)
                      if (auto l = w.lock()) fn(*l);
                  }});
}

void AdNetworkB::Poll(World&) {
  // The margin absorbs rounding: an entry due at 11 fires when the clock reads 10.9999999995.
  double now = world_.time().unscaledTime + 1e-9;
  // Due entries leave the queue before any fires, since firing may push onto due_. What they add
  // waits for the next poll.
  std::vector<Due> ready;
  for (auto it = due_.begin(); it != due_.end();)
    if (it->at <= now) {
      ready.push_back(std::move(*it));
      it = due_.erase(it);
    } else {
      ++it;
    }
  // The queue is in order of insertion, not of time. A load due at 11 may stand before a report
  // due at 10.5, and a poll at 11.2 must fire the report first.
  std::sort(ready.begin(), ready.end(),
            [](const Due& a, const Due& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; });
  std::weak_ptr<bool> alive = alive_;
  for (auto& d : ready) {
    if (alive.expired()) return;
    d.fire();
  }
}

}  // namespace tolvan
