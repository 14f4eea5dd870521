#pragma once
// An ad network of our own, for a desktop with no real one: it loads after a delay, fills or
// fails as configured (from a seeded random stream, so a run repeats), and shows each ad on
// an AdScreen. Its timing follows the world's unscaled clock, so a paused game still loads.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/adnet/ad_network.h"
#include "platform/adnet/ad_screen.h"
#include "platform/runtime/world.h"

namespace tolvan {

struct SimulatedAdSettings {
  double initialiseSeconds = 0.5;
  double loadSeconds = 1.0;
  double fill = 1.0;     // chance that a load that reached the network is filled
  double failure = 0.0;  // chance that a load fails as a network error would, before fill is drawn
  double interstitialSeconds = 5;
  double rewardedSeconds = 30;
  uint64_t seed = 1;
};

class SimulatedAdNetwork : public AdNetwork, public FrameService {
 public:
  // Without a screen the ads play out at once (InstantAdScreen).
  explicit SimulatedAdNetwork(World& w, SimulatedAdSettings settings = {}, std::shared_ptr<AdScreen> screen = nullptr);

  void Initialise(std::function<void()> ready) override;
  bool initialised() const override { return initialised_; }
  void Load(AdFormat format, const std::string& unit) override;
  bool IsLoaded(AdFormat format, const std::string& unit) const override;
  bool Show(AdFormat format, const std::string& unit) override;
  void SetMetadata(const std::string& category, const std::string& key, const std::string& value) override;

  void Poll(World& w) override;

  // The metadata handed over, by "category/key".
  const std::map<std::string, std::string>& metadata() const { return metadata_; }
  bool showing() const { return showing_; }

 private:
  enum class SlotState { kLoading, kLoaded };
  struct Slot {
    SlotState state = SlotState::kLoading;
    double due = 0;
    uint64_t seq = 0;  // loads due at the same moment report in the order they were asked for
  };
  using Key = std::pair<AdFormat, std::string>;
  double Draw();  // uniform in [0, 1)

  World& world_;
  SimulatedAdSettings settings_;
  std::shared_ptr<AdScreen> screen_;
  uint64_t random_;
  bool initialised_ = false;
  double initialiseDue_ = -1;
  std::function<void()> ready_;
  std::map<Key, Slot> slots_;
  uint64_t loadSeq_ = 0;
  std::deque<AdEvent> outbox_;  // delivered at the next poll
  bool showing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // a screen may close after we are gone
  std::map<std::string, std::string> metadata_;
  FrameServices::Registration reg_;
};

}  // namespace tolvan
