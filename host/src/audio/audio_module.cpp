/*
 * Connects audio to the application: Attach picks an output device, builds the AudioSystem at that
 * device's sample rate and publishes it to the world, AfterFrame feeds the device, and Detach
 * drops it, after which AfterFrame does nothing.
 */
#include "host/audio/audio_module.h"

#include "host/app/platform.h"
#include "host/audio/audio_source.h"
#include "host/content/type_registry.h"
#include "host/core/log.h"

namespace host {

Status AudioModule::Attach(World& world, Platform& platform, const AppOptions& options) {
  if (!options.headless && platform.hasWindow() && windowDevice_) device_ = windowDevice_();
  // Also the fallback when the window device factory returns null, so device_ is set from here on.
  if (!device_) device_ = std::make_unique<NullAudioDevice>();
  system_ = std::make_unique<AudioSystem>(device_->sampleRate());
  // The world gets a plain pointer; this module keeps the ownership.
  world.SetService<AudioSystem>(system_.get());
  return Status::Ok();
}

void AudioModule::AfterFrame(World& world) {
  if (!device_ || !system_) return;
  if (world.paused() != paused_) {
    paused_ = world.paused();
    device_->SetPaused(paused_);
  }
  if (!paused_) device_->Pump(*system_, world.time().unscaledDeltaTime());
}

void AudioModule::Detach(World& /*world*/) {
  // The service stays: sources stop their voices in their destruction steps after this.
  device_.reset();
}

void RegisterAudioTypes() {
  Types().Register<AudioClip>("AudioClip");
  Types().Register<AudioMixer>("AudioMixer");
  Types().Register<AudioSource>("AudioSource");
}

}  // namespace host
