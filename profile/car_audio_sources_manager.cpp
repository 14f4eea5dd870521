/*
 * Rebuilds CarAudioSources from the active, enabled sources on each call and sets their mute flag,
 * passing over those on this object or the music player's object, which are still listed.
 */
#include "profile/car_audio_sources_manager.h"

#include "profile/music_players.h"

namespace tolvan {

void CarAudioSourcesManager::MuteUnmuteSounds(bool isMute) {
  const MusicPlayers* music = MusicPlayers::Instance.get();
  const Object* musicObject = music ? music->objectPtr() : nullptr;
  CarAudioSources.clear();
  for (AudioSource* s : world().FindObjectsOfType<AudioSource>()) {
    if (!s->isActiveAndEnabled()) continue;
    CarAudioSources.emplace_back(s);
    if (s->objectPtr() == objectPtr() || s->objectPtr() == musicObject) continue;
    s->mute = isMute;
    world().log().Write("Muting");
  }
}

}  // namespace tolvan
