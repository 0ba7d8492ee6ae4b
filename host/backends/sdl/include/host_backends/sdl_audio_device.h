#pragma once
// SdlAudioDevice: plays the mixed samples through SDL audio (stereo float at 48 kHz; SDL
// converts to what the device wants). Samples are pushed on the main thread into SDL's queue,
// kept a little ahead of playback, so no mixing happens on SDL's audio thread and no lock is
// needed. SDL_AUDIODRIVER=disk (with SDL_DISKAUDIOFILE) writes what was played to a file.
#include <memory>
#include <vector>

#include "host/audio/audio_system.h"
#include "host_backends/sdl_core.h"

namespace host::sdl {

class SdlAudioDevice : public AudioDevice {
 public:
  // The opened default device, or nullptr (with one log line) when none opens.
  static std::unique_ptr<SdlAudioDevice> Open();
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  int sampleRate() const override { return rate_; }
  void Pump(AudioSystem& system, double realSeconds) override;
  // Holds the device; what was queued is dropped so it does not play late on resume.
  void SetPaused(bool paused) override;
  // Sample frames waiting in SDL's queue.
  std::int64_t queuedFrames() const;

 private:
  SdlAudioDevice(SDL_AudioDeviceID id, int rate) : id_(id), rate_(rate) {}
  SDL_AudioDeviceID id_;
  int rate_;
  std::vector<float> scratch_;
};

// The audio device of a windowed run (nullptr when none opens: the app runs silently).
std::unique_ptr<AudioDevice> MakeSdlAudioDevice();

}  // namespace host::sdl
