#pragma once
// AudioModule: sets the AudioSystem service and feeds its device once per frame. Headless runs
// (and windowed runs where no device opens) use the null device; windowed runs use the device
// the app's factory makes (the SDL device). While the app is paused (in the background) the
// device holds and voices wait where they are.
#include <functional>
#include <memory>

#include "host/app/app_module.h"
#include "host/audio/audio_system.h"

namespace host {

// Makes the sound device; nullptr when none opens (the module then runs silently).
using AudioDeviceFactory = std::function<std::unique_ptr<AudioDevice>()>;

class AudioModule : public AppModule {
 public:
  explicit AudioModule(AudioDeviceFactory windowDevice = {}) : windowDevice_(std::move(windowDevice)) {}
  Status Attach(World& world, Platform& platform, const AppOptions& options) override;
  void Detach(World& world) override;
  void AfterFrame(World& world) override;

  AudioSystem* system() { return system_.get(); }

 private:
  AudioDeviceFactory windowDevice_;
  std::unique_ptr<AudioDevice> device_;
  std::unique_ptr<AudioSystem> system_;
  bool paused_ = false;
};

// Registers AudioClip, AudioMixer and AudioSource with the type registry.
void RegisterAudioTypes();

}  // namespace host
