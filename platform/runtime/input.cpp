/*
 * Tracks which controls are held and by whom. Each control has its own list of holders, told apart
 * by weak identity: Hold edits the list, while Held and HeldBy count only entries whose holder is
 * still alive.
 */
#include "platform/runtime/input.h"

#include "platform/runtime/component.h"

namespace tolvan {

namespace {
// Same order as the Control enum, whose values index this table.
constexpr const char* kNames[] = {"gas", "brake", "left", "right", "handbrake", "nitro"};
}

Control ControlFromName(std::string_view name) {
  for (size_t i = 0; i < static_cast<size_t>(Control::Count); ++i)
    if (name == kNames[i]) return static_cast<Control>(i);
  return Control::Count;
}

const char* ControlName(Control c) {
  auto i = static_cast<size_t>(c);
  return i < static_cast<size_t>(Control::Count) ? kNames[i] : "?";
}

InputHolder::InputHolder(const Component* c) : component_(true) {
  if (c) id_ = c->life();
}

// A component's life block can outlast the component while a Ref shares it, so an unexpired
// pointer is not enough: its cleared component field is checked too.
bool Input::Live(const Entry& e) {
  std::shared_ptr<const void> p = e.id.lock();
  if (!p) return false;
  return !e.component || static_cast<const detail::ComponentLife*>(p.get())->component != nullptr;
}

bool Input::Held(Control c) const {
  // HoldFor of 0.5 s at time 2.0 counts until just before 2.5, with no holder needed.
  if (timedUntil_[Index(c)] > now_) return true;
  const auto& list = holders_[Index(c)];
  return std::any_of(list.begin(), list.end(), Live);
}

void Input::Hold(Control c, const InputHolder& holder, bool on) {
  auto& list = holders_[Index(c)];
  // Holds of holders gone without letting go are dropped on the way.
  list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return !Live(e); }), list.end());
  auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return Same(e.id, holder.id_); });
  // A repeated press adds no second entry, so one release ends it.
  if (on && it == list.end() && !holder.id_.expired()) list.push_back({holder.id_, holder.component_});
  if (!on && it != list.end()) list.erase(it);
}

bool Input::HeldBy(Control c, const InputHolder& holder) const {
  const auto& list = holders_[Index(c)];
  return std::any_of(list.begin(), list.end(), [&](const Entry& e) { return Same(e.id, holder.id_) && Live(e); });
}

}  // namespace tolvan
