/*
 * Simulates an ad network with a map of load slots and an outbox of events. Load starts a timed
 * slot, Poll settles the slots that are due and delivers what is queued, and Show removes the
 * loaded slot, so each show needs a fresh Load. Loads are refused until a poll has passed the
 * delay set by Initialise.
 */
#include "platform/adnet/simulated_ad_network.h"

#include <algorithm>
#include <vector>

namespace tolvan {

SimulatedAdNetwork::SimulatedAdNetwork(World& w, SimulatedAdSettings settings, std::shared_ptr<AdScreen> screen)
    : world_(w),
      settings_(settings),
      screen_(screen ? std::move(screen) : std::make_shared<InstantAdScreen>()),
      random_(settings.seed),
      reg_(w.services().Add(*this)) {}

double SimulatedAdNetwork::Draw() {
  // SplitMix64: the same seed gives the same fills on every machine.
  uint64_t z = (random_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

void SimulatedAdNetwork::Initialise(std::function<void()> ready) {
  // initialiseDue_ is -1 until the first call and keeps its time afterwards, so it also marks that
  // the start was asked for.
  if (initialised_ || initialiseDue_ >= 0) return;  // once; a second call changes nothing
  ready_ = std::move(ready);
  initialiseDue_ = world_.time().unscaledTime + settings_.initialiseSeconds;
}

void SimulatedAdNetwork::Load(AdFormat format, const std::string& unit) {
  if (!initialised_) {
    outbox_.push_back({AdEventKind::kFailedToLoad, format, unit, "the network is not initialised", false});
    return;
  }
  // Loading the same unit again replaces its slot: the delay starts over, and an ad already loaded
  // there is lost.
  slots_[{format, unit}] = {SlotState::kLoading, world_.time().unscaledTime + settings_.loadSeconds, loadSeq_++};
}

bool SimulatedAdNetwork::IsLoaded(AdFormat format, const std::string& unit) const {
  auto it = slots_.find({format, unit});
  return it != slots_.end() && it->second.state == SlotState::kLoaded;
}

bool SimulatedAdNetwork::Show(AdFormat format, const std::string& unit) {
  if (showing_ || !IsLoaded(format, unit)) return false;
  slots_.erase({format, unit});
  // The flag and the shown event come before Present because InstantAdScreen closes inside it. The
  // close would otherwise be ignored, and its events would precede the shown one.
  showing_ = true;
  outbox_.push_back({AdEventKind::kShown, format, unit, "", false});
  AdShowing ad{format, unit, format == AdFormat::kRewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds,
               format == AdFormat::kInterstitial};
  std::weak_ptr<bool> alive = alive_;
  screen_->Present(ad, [this, alive, format, unit](bool watchedToEnd) {
    if (alive.expired() || !showing_) return;  // we are gone, or it already closed once
    showing_ = false;
    // The reward is queued ahead of the close, so a listener has it by the time the ad is reported
    // closed. A rewarded ad left early gives only the close, with false.
    if (watchedToEnd && format == AdFormat::kRewarded)
      outbox_.push_back({AdEventKind::kRewarded, format, unit, "", true});
    outbox_.push_back({AdEventKind::kClosed, format, unit, "", watchedToEnd});
  });
  return true;
}

void SimulatedAdNetwork::SetMetadata(const std::string& category, const std::string& key, const std::string& value) {
  metadata_[category + "/" + key] = value;
}

void SimulatedAdNetwork::Poll(World& w) {
  double now = w.time().unscaledTime;
  bool becameReady = false;
  if (!initialised_ && initialiseDue_ >= 0 && now + 1e-9 >= initialiseDue_) {
    initialised_ = true;
    becameReady = true;
  }
  // Map iterators stay valid while other slots are erased, so the due ones can be collected first
  // and settled afterwards.
  std::vector<std::map<Key, Slot>::iterator> due;
  for (auto it = slots_.begin(); it != slots_.end(); ++it)
    if (it->second.state == SlotState::kLoading && now + 1e-9 >= it->second.due) due.push_back(it);
  // slots_ is ordered by key, not by time. The order matters beyond the reports, since each load
  // takes its numbers from the one random stream.
  std::sort(due.begin(), due.end(), [](auto a, auto b) {
    return a->second.due != b->second.due ? a->second.due < b->second.due : a->second.seq < b->second.seq;
  });
  for (auto it : due) {
    const auto& [format, unit] = it->first;
    // Failure and fill use separate draws. With failure 0.25 and fill 0.5, 0.75 * 0.5 = 0.375 of
    // loads succeed; with the defaults 0 and 1, all do.
    if (Draw() < settings_.failure) {
      outbox_.push_back({AdEventKind::kFailedToLoad, format, unit, "network error", false});
      slots_.erase(it);
    } else if (Draw() >= settings_.fill) {
      outbox_.push_back({AdEventKind::kFailedToLoad, format, unit, "no fill", false});
      slots_.erase(it);
    } else {
      it->second.state = SlotState::kLoaded;
      outbox_.push_back({AdEventKind::kLoaded, format, unit, "", false});
    }
  }
  // Handlers may load or show again: what they cause waits for the next poll.
  std::deque<AdEvent> batch;
  batch.swap(outbox_);
  std::weak_ptr<bool> alive = alive_;
  if (becameReady && ready_) {
    // Moved to a local so that it runs once and survives a handler that drops the network. It goes
    // before the batch, so the game hears of the start ahead of this poll's events.
    auto ready = std::move(ready_);
    ready_ = nullptr;
    ready();
  }
  for (const AdEvent& e : batch) {
    if (alive.expired()) return;  // a handler dropped the network
    Deliver(e);
  }
}

}  // namespace tolvan
