#pragma once
// An advertising network as the game sees it: full-screen ads by format and ad unit (or
// placement) id, loaded ahead and shown on demand, with reports back as events. Events come
// on the main thread only, during the world's service poll for a live network, so a handler
// may change the screen and the profile.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvan {

enum class AdFormat { kInterstitial, kRewarded };

enum class AdEventKind {
  kLoaded,        // an ad of that unit is ready to show
  kFailedToLoad,  // no ad came (message says why: no fill, a network error)
  kShown,         // it is on screen
  kRewarded,      // a rewarded ad was watched far enough to pay; comes before kClosed
  kClosed,        // it has left the screen
};

struct AdEvent {
  AdEventKind kind = AdEventKind::kLoaded;
  AdFormat format = AdFormat::kInterstitial;
  std::string unit;
  std::string message;        // with kFailedToLoad; with kClosed when the ad broke off on an error
  bool watchedToEnd = false;  // with kClosed: played to its end rather than left early
};

using AdListener = std::function<void(const AdEvent&)>;

// Keeps a listener subscribed while it lives; dropping it means no further events reach it.
class AdSubscription {
 public:
  AdSubscription() = default;
  explicit AdSubscription(std::shared_ptr<AdListener> l) : listener_(std::move(l)) {}
  void Reset() { listener_.reset(); }
  bool active() const { return listener_ != nullptr; }

 private:
  std::shared_ptr<AdListener> listener_;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // Brings the network up; `ready` runs on the main thread once it can load ads.
  virtual void Initialise(std::function<void()> ready) = 0;
  virtual bool initialised() const = 0;
  // Starts loading a fresh ad for the unit, replacing one loaded or loading there before.
  virtual void Load(AdFormat format, const std::string& unit) = 0;
  virtual bool IsLoaded(AdFormat format, const std::string& unit) const = 0;
  // Shows the unit's loaded ad, which is used up by it; false, and nothing shown, when none
  // is loaded or another ad is on screen.
  virtual bool Show(AdFormat format, const std::string& unit) = 0;
  // Metadata handed to the network as it stands, e.g. consent: ("gdpr", "consent", "true").
  virtual void SetMetadata(const std::string& category, const std::string& key, const std::string& value) = 0;

  [[nodiscard]] AdSubscription Subscribe(AdListener listener);

 protected:
  // Hands an event to every live subscription, in subscription order.
  void Deliver(const AdEvent& e);

 private:
  std::vector<std::weak_ptr<AdListener>> listeners_;
};

}  // namespace tolvan
