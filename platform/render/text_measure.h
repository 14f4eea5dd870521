#pragma once
// Where a label's glyphs land, without a window: the fonts, shaping, wrapping and
// shrink-to-fit the renderer draws labels with, for checks of the screens' layouts.
#include <memory>
#include <string>

#include "platform/runtime/ui.h"
#include "platform/runtime/ui_layout.h"

namespace tolvan {

struct MeasuredText {
  int px = 0;         // the size it draws at: its own, or smaller to fit its rectangle
  int lines = 0;      // after wrapping
  bool fits = false;  // the glyphs lie inside the rectangle at that size
  UiRect ink;         // the glyphs' extent in screen pixels (origin bottom-left); empty: nothing drawn
};

class TextMeter {
 public:
  TextMeter();
  TextMeter(const TextMeter&) = delete;
  ~TextMeter();
  // Finds and loads the fonts; false with the reason when they are missing.
  bool Init(std::string& error);
  // The label as the renderer draws it in `rect` (screen pixels) at `scale` screen
  // pixels per reference pixel.
  MeasuredText Measure(const Text& label, UiRect rect, float scale);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolvan
