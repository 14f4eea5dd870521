/*
 * The button functions invert the stored setting, write it back and apply it at once, while
 * ApplyStoredAudioSwitches and RestoreStoredSound only read the settings and apply them. Without a
 * PlayerInventory both switches read as on.
 */
#include "profile/audio_switches.h"

#include "profile/music_players.h"
#include "profile/player_inventory.h"

namespace tolvan {

void ToggleMusic(World& w, bool mute) {
  if (MusicPlayers* m = MusicPlayers::Instance.in(w))
    if (AudioSource* s = m->GetComponent<AudioSource>()) s->mute = mute;
}

void ToggleSounds(World& w, bool pause) {
  w.log().Write("ToggleSounds: " + std::to_string(w.FindObjectsOfType<AudioListener>().size()));
  w.audio().pause = pause;
}

bool MusicIsOn(World& w) {
  PlayerInventory* p = PlayerInventory::Instance.in(w);
  return !p || p->GetMusicPrefs() == 1;
}

bool SoundIsOn(World& w) {
  PlayerInventory* p = PlayerInventory::Instance.in(w);
  return !p || p->GetSoundsPrefs() == 1;
}

bool MusicButtonToggle(World& w) {
  // The setting is stored as on, the flag as its opposite: a stored 1 gives on = false, so 0 is
  // written and the source is muted.
  const bool on = !MusicIsOn(w);
  if (PlayerInventory* p = PlayerInventory::Instance.in(w)) p->SetMusicPrefs(on ? 1 : 0);
  ToggleMusic(w, !on);
  return on;
}

bool SoundsButtonToggle(World& w) {
  const bool on = !SoundIsOn(w);
  if (PlayerInventory* p = PlayerInventory::Instance.in(w)) p->SetSoundPrefs(on ? 1 : 0);
  ToggleSounds(w, !on);
  return on;
}

void ApplyStoredAudioSwitches(World& w) {
  ToggleMusic(w, !MusicIsOn(w));
  ToggleSounds(w, !SoundIsOn(w));
}

void RestoreStoredSound(World& w) { ToggleSounds(w, !SoundIsOn(w)); }

}  // namespace tolvan
