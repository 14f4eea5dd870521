#pragma once
// Ad network B, the video network, as a package of our own: an interstitial video on its
// default placement and rewarded videos on named placements, addressed by a game id. The game
// listens for four reports (ready, error, started, finished with its result), all delivered on
// the main thread during the world's service poll. Placements refill after each show.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/adnet/ad_screen.h"
#include "platform/adnet/network_knobs.h"
#include "platform/runtime/world.h"

namespace tolvan {

class AdConsent;

class AdNetworkB : public FrameService {
 public:
  enum class ShowResult { kFailed, kSkipped, kFinished };
  static constexpr const char* kDefaultPlacement = "video";
  static constexpr const char* kRewardedPlacement = "rewardedVideo";

  struct Listener {
    std::function<void(const std::string& placement)> OnReady;
    std::function<void(const std::string& message)> OnError;
    std::function<void(const std::string& placement)> OnStarted;
    std::function<void(const std::string& placement, ShowResult)> OnFinished;
  };

  AdNetworkB(World& w, NetworkKnobs knobs, std::shared_ptr<AdScreen> screen = nullptr);
  ~AdNetworkB() override;
  AdNetworkB(const AdNetworkB&) = delete;
  AdNetworkB& operator=(const AdNetworkB&) = delete;

  // The start waits for the player's consent from here on, and the network gets the record.
  void GateOn(AdConsent& consent);
  // Heard while the returned token is held.
  [[nodiscard]] std::shared_ptr<Listener> AddListener(Listener l);
  void Initialize(const std::string& gameId, bool testMode);
  bool initialized() const { return initialized_; }
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }
  bool IsReady() const { return IsReady(kDefaultPlacement); }
  bool IsReady(const std::string& placement) const;
  void Show() { Show(kDefaultPlacement); }
  void Show(const std::string& placement);
  void SetMetadata(const std::string& category, const std::string& key, const std::string& value);
  const std::map<std::string, std::string>& metadata() const { return metadata_; }
  bool showing() const { return showing_ != nullptr; }

  void Poll(World& w) override;

 private:
  void Fill(const std::string& placement);
  void Report(std::function<void(const Listener&)> fn);

  World& world_;
  NetworkKnobs knobs_;
  FillDraw draw_;
  std::shared_ptr<AdScreen> screen_;
  std::function<void(std::function<void()>)> gate_;
  bool starting_ = false, initialized_ = false, testMode_ = false;
  std::string gameId_;
  std::map<std::string, bool> ready_;  // by placement
  struct Due {
    double at;
    uint64_t seq;
    std::function<void()> fire;
  };
  std::vector<Due> due_;
  uint64_t seq_ = 0;
  std::vector<std::weak_ptr<Listener>> listeners_;
  std::map<std::string, std::string> metadata_;
  std::shared_ptr<std::string> showing_;  // the placement on screen
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  FrameServices::Registration reg_;
};

}  // namespace tolvan
