#pragma once
// The picture a windowed start shows while another program holds the profile: the game
// cannot start before the store opens, and a blank window would look like a hang.
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace tolvan {

// Draws the notice in both languages (the profile, which holds the player's choice, is
// what is being waited for) and shows it; the window keeps it until the game's first frame.
void ShowBusyNotice(Renderer& renderer, GameWindow& window);

}  // namespace tolvan
