#include "platform/runtime/input.h"

namespace tolvan {

namespace {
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

}  // namespace tolvan
