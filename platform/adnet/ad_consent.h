#pragma once
// The player's consent to advertising, as the ad networks see it. The networks' start waits
// here: nothing is initialised, loaded or shown before the player accepts the privacy policy,
// and every network then gets the consent record before it starts. Long-lived: one for the
// app run, reached through `Instance`.
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/singleton.h"

namespace tolvan {

class AdConsent : public Component {
 public:
  static inline InstanceSlot<AdConsent> Instance;

  // The record every network is handed: category, key, value.
  static constexpr const char* kCategory = "gdpr";
  static constexpr const char* kKey = "consent";
  static constexpr const char* kValue = "true";

  using MetadataSink =
      std::function<void(const std::string& category, const std::string& key, const std::string& value)>;

  void Awake() override;
  void OnDestroy() override;

  // A network that is to hear the consent. One added after the grant hears it at once.
  void AddNetwork(MetadataSink sink);
  // Runs `start` once consent is given: at once when it already is, else at the grant.
  void WhenGranted(std::function<void()> start);
  // The player accepted: every network gets the record, then the held starts run in order.
  // Given again (a later app start accepting at once), it hands the record over again and
  // starts nothing twice.
  void Grant();
  bool granted() const { return granted_; }

 private:
  std::vector<MetadataSink> networks_;
  std::vector<std::function<void()>> held_;
  bool granted_ = false;
};

}  // namespace tolvan
