#pragma once
// The menu's pictures, drawn in code: white shapes on transparency, tinted by the
// image's colour.
#include "platform/runtime/ui.h"

namespace tolvan::ui {

PictureRef MusicIcon(bool on);    // a pair of notes; off: struck through
PictureRef SpeakerIcon(bool on);  // a speaker with sound waves; off: with a cross
PictureRef GearIcon();
PictureRef CoinIcon();

}  // namespace tolvan::ui
