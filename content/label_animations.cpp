/*
 * Eases a label's scale, height and opacity each update towards targets chosen by two animator
 * flags.
 */
#include "content/label_animations.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/animator.h"
#include "platform/runtime/ui.h"

namespace tolvan {

void LabelAnimation::Update() {
  auto* anim = GetComponent<Animator>();
  auto* rect = GetComponent<RectTransform>();
  if (!anim || !rect) return;
  // Captured once, before the first write below; re-reading it later would add each drop to the
  // last.
  if (!placed_) {
    rest_ = rect->anchoredPosition;
    placed_ = true;
  }
  float targetScale = anim->GetBool("Scale") ? swell : 1.0f;
  float targetDrop = anim->GetBool("Drop") ? 1.0f : 0.0f;
  // Real time: the labels keep moving during slow motion, and settle in a pause.
  float k = 1.0f - std::exp(-rate * world().time().unscaledDeltaTime);
  // Closes a share of the remaining gap, so it never overshoots: rate 10 over 0.1 s gives about
  // 63%.
  scale_ += (targetScale - scale_) * k;
  drop_ += (targetDrop - drop_) * k;
  transform().localScale = {scale_, scale_, 1};
  rect->anchoredPosition = {rest_.x, rest_.y - dropDistance * drop_};
  if (auto* text = GetComponent<Text>()) text->color.a = 1.0f - 0.8f * drop_;
}

}  // namespace tolvan
