#pragma once
// The five-pointed star of the level-complete rating, drawn in code: white on
// transparency, tinted by the image's colour.
#include "platform/runtime/ui.h"

namespace tolvan::ui {

PictureRef StarIcon();

}  // namespace tolvan::ui
