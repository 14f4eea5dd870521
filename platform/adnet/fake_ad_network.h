#pragma once
// An ad network for tests: records what the game asks of it, and does only what the test
// says: which units are loaded, when initialising ends, which events arrive (at once).
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/adnet/ad_network.h"

namespace tolvan {

class FakeAdNetwork : public AdNetwork {
 public:
  struct Call {
    std::string what;  // "load", "show"
    AdFormat format;
    std::string unit;
    bool operator==(const Call&) const = default;
  };

  void Initialise(std::function<void()> ready) override {
    ++initialiseCalls_;
    ready_ = std::move(ready);
  }
  bool initialised() const override { return initialised_; }
  void Load(AdFormat format, const std::string& unit) override {
    calls_.push_back({"load", format, unit});
    loaded_.erase({format, unit});
  }
  bool IsLoaded(AdFormat format, const std::string& unit) const override { return loaded_.count({format, unit}) > 0; }
  bool Show(AdFormat format, const std::string& unit) override {
    calls_.push_back({"show", format, unit});
    return loaded_.erase({format, unit}) > 0;
  }
  void SetMetadata(const std::string& category, const std::string& key, const std::string& value) override {
    metadata_[category + "/" + key] = value;
  }

  // ---- the test's side
  void FinishInitialising() {
    initialised_ = true;
    if (auto r = std::exchange(ready_, nullptr)) r();
  }
  void SetLoaded(AdFormat format, const std::string& unit, bool loaded = true) {
    if (loaded)
      loaded_.insert({format, unit});
    else
      loaded_.erase({format, unit});
  }
  void Fire(const AdEvent& e) { Deliver(e); }

  const std::vector<Call>& calls() const { return calls_; }
  int initialiseCalls() const { return initialiseCalls_; }
  const std::map<std::string, std::string>& metadata() const { return metadata_; }

 private:
  std::function<void()> ready_;
  bool initialised_ = false;
  int initialiseCalls_ = 0;
  std::set<std::pair<AdFormat, std::string>> loaded_;
  std::vector<Call> calls_;
  std::map<std::string, std::string> metadata_;
};

}  // namespace tolvan
