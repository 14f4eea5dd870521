#pragma once
// The privacy-policy panel of the first start, over the splash, holding back `game` until the
// player accepts. The language is not chosen yet, so it speaks Arabic and English together.
#include "platform/runtime/world.h"

namespace tolvan {

Object& AddPrivacyPanel(World& w, Object& game);

}  // namespace tolvan
