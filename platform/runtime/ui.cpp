#include "platform/runtime/ui.h"

#include <algorithm>

namespace tolvan {

void Button::OnPointerClick() {
  if (!interactable || !isActiveAndEnabled()) return;
  // Copy: a handler may replace the list (or destroy this button).
  auto handlers = onClick;
  for (auto& h : handlers)
    if (h) h();
}

void Slider::SetValue(float v) {
  float nv = std::clamp(v, minValue, maxValue);
  if (nv == value_) return;
  value_ = nv;
  auto handlers = onValueChanged;
  for (auto& h : handlers)
    if (h) h(value_);
}

void Slider::SetValueWithoutNotify(float v) { value_ = std::clamp(v, minValue, maxValue); }

void Slider::OnDrag(Vec2 delta) {
  if (!interactable) return;
  // A drag across the slider's width (in reference pixels) moves it end to end;
  // the input backend passes the delta already normalised to the slider's width.
  SetValue(value_ + delta.x * (maxValue - minValue));
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  auto handlers = onValueChanged;
  for (auto& h : handlers)
    if (h) h(isOn_);
}

void Toggle::OnPointerClick() {
  if (!interactable || !isActiveAndEnabled()) return;
  SetIsOn(!isOn_);
}

}  // namespace tolvan
