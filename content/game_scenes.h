#pragma once
// The game's built-in scene list, in order: position 0 starts the app.
#include <vector>

#include "content/ui_kit.h"
#include "platform/runtime/world.h"

namespace tolvan {

void RegisterScenes(World& w);

// Scene builders, one per authored scene.
void BuildSplashScene(World& w, Scene& s);
void BuildPreloadScene(World& w, Scene& s);
void BuildMainMenuScene(World& w, Scene& s);
void BuildGarageScene(World& w, Scene& s);
void BuildDriftTrackScene(World& w, Scene& s);
void BuildCityScene(World& w, Scene& s);

// An inactive loading screen under `canvas` (a LoadScene with its bar), for screens
// that change scene through it.
Object& AddLoadingScreen(World& w, Object& canvas);
// The loading words under `parent` in the stored language (its twins in `englishTexts`,
// which the parent's LanguageOnShow switches); before any language is chosen both
// languages together, as the player reads neither yet.
void AddLoadingWords(World& w, Object& parent, const ui::Rect& r, std::vector<ObjectRef>& englishTexts, float size,
                     Color c);

}  // namespace tolvan
