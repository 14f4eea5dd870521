#pragma once
// Mutes or un-mutes every other audio source of the loaded scenes at the moment of the
// call (sources made later keep their own flag). The music is left to the music switch,
// so un-muting the car sounds never brings back music the player switched off.
#include <vector>

#include "platform/runtime/audio.h"
#include "platform/runtime/world.h"

namespace tolvan {

class CarAudioSourcesManager : public Component {
 public:
  std::vector<Ref<AudioSource>> CarAudioSources;  // found at the last call

  void MuteUnmuteSounds(bool isMute);
};

}  // namespace tolvan
