#pragma once
// The graphics quality level (positions 0..2 of the engine's list), kept under the
// plain key "QualitySetting". The stored level is applied when the menu opens, so the
// game renders at the player's choice from the first screen on.
#include "platform/runtime/world.h"

namespace tolvan {

// A new profile gets level 1: "QualitySetting" := 1 and "saved" := 1 unless "saved" is 1.
void StoreFirstRunQuality(World& w);
// Switches the engine to level `x` (clamped to its list) and stores the level applied.
void QualitySettingsManager(World& w, int x);
// The stored level to the engine; returns the level now in use.
int ApplyStoredQuality(World& w);

}  // namespace tolvan
