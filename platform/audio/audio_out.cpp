#include "platform/audio/audio_out.h"

#include <SDL.h>

#include <algorithm>

#include "platform/runtime/world.h"

namespace tolvan {

AudioOut::~AudioOut() { Close(); }

bool AudioOut::Open(std::string& error) {
  if (device_) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = std::string("no audio: ") + SDL_GetError();
      return false;
    }
    startedSubsystem_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = nullptr;  // queued, see the header
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to whatever the device really takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    error = std::string("no audio device: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOut::Close() {
  // After SDL_Quit the device is closed already.
  if (device_ && SDL_WasInit(SDL_INIT_AUDIO)) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  startedSubsystem_ = false;
}

void AudioOut::Update(World& world) {
  if (!device_) return;
  const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / sizeof(float));
  const int target = static_cast<int>(targetLatency * kSampleRate);
  // After a long stall only catch up to the target: what was missed is gone.
  const int frames = std::clamp(target - queued, 0, target);
  if (frames == 0) return;
  buffer_.resize(frames);
  mixer_.Mix(world, buffer_.data(), frames);
  if (SDL_QueueAudio(device_, buffer_.data(), static_cast<uint32_t>(frames * sizeof(float))) != 0)
    world.log().Error(std::string("audio queue: ") + SDL_GetError());
}

}  // namespace tolvan
