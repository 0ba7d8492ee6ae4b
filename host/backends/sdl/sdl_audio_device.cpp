#include "host_backends/sdl_audio_device.h"

#include <algorithm>

#include "host/core/log.h"

namespace host::sdl {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
  if (!Acquire(SDL_INIT_AUDIO)) {
    Log::Warning("audio.no_device: SDL audio did not start ({}); playing silently", SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = AudioSystem::kDefaultSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioSystem::kChannels;
  want.samples = 1024;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts our stereo floats to whatever the hardware takes.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    Log::Warning("audio.no_device: no audio device opened ({}); playing silently", SDL_GetError());
    Release(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(id, 0);
  Log::Info("audio: device \"{}\" open, {} Hz", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?",
            want.freq);
  return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(id, want.freq));
}

SdlAudioDevice::~SdlAudioDevice() {
  SDL_CloseAudioDevice(id_);
  Release(SDL_INIT_AUDIO);
}

std::int64_t SdlAudioDevice::queuedFrames() const {
  return static_cast<std::int64_t>(SDL_GetQueuedAudioSize(id_) / (sizeof(float) * AudioSystem::kChannels));
}

void SdlAudioDevice::Pump(AudioSystem& system, double realSeconds) {
  // Keep about three frames (at least 60 ms, at most 250 ms) of sound queued ahead of playback.
  const double ahead = std::clamp(3.0 * realSeconds, 0.06, 0.25);
  const auto target = static_cast<std::int64_t>(ahead * rate_);
  const std::int64_t need = target - queuedFrames();
  if (need <= 0) return;
  scratch_.resize(static_cast<std::size_t>(need * AudioSystem::kChannels));
  system.Mix(scratch_);
  if (SDL_QueueAudio(id_, scratch_.data(), static_cast<Uint32>(scratch_.size() * sizeof(float))) != 0) {
    Log::Warning("audio.queue_failed: {}", SDL_GetError());
  }
}

void SdlAudioDevice::SetPaused(bool paused) {
  SDL_PauseAudioDevice(id_, paused ? 1 : 0);
  if (paused) SDL_ClearQueuedAudio(id_);
}

std::unique_ptr<AudioDevice> MakeSdlAudioDevice() { return SdlAudioDevice::Open(); }

}  // namespace host::sdl
