#pragma once
// Animation controller parameters: named booleans and triggers the game sets and
// the animations (drawn by the renderer) react to.
#include <map>
#include <string>

#include "platform/runtime/component.h"

namespace tolvan {

class Animator : public Component {
 public:
  void SetBool(const std::string& p, bool v) { bools_[p] = v; }
  bool GetBool(const std::string& p) const {
    auto it = bools_.find(p);
    return it != bools_.end() && it->second;
  }
  void SetTrigger(const std::string& p) { triggers_[p] = true; }
  void ResetTrigger(const std::string& p) { triggers_[p] = false; }
  bool GetTrigger(const std::string& p) const {
    auto it = triggers_.find(p);
    return it != triggers_.end() && it->second;
  }
  // A trigger stays set until an animation consumes it.
  bool ConsumeTrigger(const std::string& p) {
    bool was = GetTrigger(p);
    triggers_[p] = false;
    return was;
  }
  const std::map<std::string, bool>& bools() const { return bools_; }
  const std::map<std::string, bool>& triggers() const { return triggers_; }

 private:
  std::map<std::string, bool> bools_;
  std::map<std::string, bool> triggers_;
};

}  // namespace tolvan
