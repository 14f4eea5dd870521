#pragma once
// The game's own ad pictures, drawn in code: shown whenever the ad server cannot be reached
// (or none is set), so an ad screen is never empty.
#include "platform/runtime/ui.h"

namespace tolvan {

enum class CreativeKind { kInterstitial, kRewarded, kBanner, kNativeIcon };

PictureRef HouseCreative(CreativeKind kind);
inline PictureRef HouseNativeIcon() { return HouseCreative(CreativeKind::kNativeIcon); }

}  // namespace tolvan
