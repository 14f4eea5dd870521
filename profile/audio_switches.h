#pragma once
// The music and sound switches every screen offers (menu, garage, run), stored in the
// profile as 1 on / 0 off. The music switch mutes the music player's source; the sound
// switch sets the game's audio pause, which silences every source that does not ignore it.
//
// A stored value other than 0 or 1 reads as off, and pressing the switch then turns it
// on, so a damaged setting can never leave the buttons dead.
#include "platform/runtime/world.h"

namespace tolvan {

// The music source's mute flag := `mute`.
void ToggleMusic(World& w, bool mute);
// The audio pause := `pause`; logs "ToggleSounds: " and the number of listeners.
void ToggleSounds(World& w, bool pause);

bool MusicIsOn(World& w);  // stored music setting is 1
bool SoundIsOn(World& w);  // stored sound setting is 1

// Flip the stored setting, apply it, and return the new state (true: on).
bool MusicButtonToggle(World& w);
bool SoundsButtonToggle(World& w);

// The menu's start: music 1 un-mutes, anything else mutes; sound 1 clears the pause,
// anything else sets it.
void ApplyStoredAudioSwitches(World& w);
// Leaving a pause: the audio pause back to what the stored sound setting says.
void RestoreStoredSound(World& w);

}  // namespace tolvan
