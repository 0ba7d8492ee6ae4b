#include "host_backends/sdl_haptics.h"

#include "host/core/log.h"

namespace host::sdl {
namespace {

// SDL's Android glue lists gamepads with motors first and the phone's own vibrator under this
// name; pulses go to the phone, never to a gamepad.
constexpr const char* kAndroidVibrator = "VIBRATOR_SERVICE";

// The device to open: the phone's vibrator when listed, else the first device; -1 when none.
int DeviceIndex() {
  const int count = SDL_NumHaptics();
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_HapticName(i);
    if (name != nullptr && SDL_strcmp(name, kAndroidVibrator) == 0) return i;
  }
  return count > 0 ? 0 : -1;
}

}  // namespace

std::unique_ptr<SdlHaptics> SdlHaptics::Open() {
  if (!Acquire(SDL_INIT_HAPTIC)) {
    Log::Warning("haptics.no_device: SDL haptics did not start ({}); pulses are only counted", SDL_GetError());
    return std::unique_ptr<SdlHaptics>(new SdlHaptics(nullptr, false));
  }
  const int index = DeviceIndex();
  SDL_Haptic* device = index >= 0 ? SDL_HapticOpen(index) : nullptr;
  const char* name = index >= 0 && SDL_HapticName(index) != nullptr ? SDL_HapticName(index) : "?";
  if (device != nullptr && SDL_HapticRumbleInit(device) != 0) {
    Log::Warning("haptics.no_device: \"{}\" cannot rumble ({}); pulses are only counted", name, SDL_GetError());
    SDL_HapticClose(device);
    device = nullptr;
  } else if (device == nullptr) {
    Log::Warning("haptics.no_device: no haptic device opened; pulses are only counted");
  } else {
    Log::Info("haptics: device \"{}\" open", name);
  }
  if (device == nullptr) {
    Release(SDL_INIT_HAPTIC);
    return std::unique_ptr<SdlHaptics>(new SdlHaptics(nullptr, false));
  }
  return std::unique_ptr<SdlHaptics>(new SdlHaptics(device, true));
}

SdlHaptics::~SdlHaptics() {
  if (device_ != nullptr) SDL_HapticClose(device_);
  if (acquired_) Release(SDL_INIT_HAPTIC);
}

void SdlHaptics::HeavyImpact() {
  ++pulses_;
  // A failed rumble is not the caller's concern: the pulse is counted either way.
  if (device_ != nullptr) SDL_HapticRumblePlay(device_, 1.0f, kPulseMilliseconds);
}

std::unique_ptr<Haptics> MakeSdlHaptics() {
#if defined(__ANDROID__)
  return SdlHaptics::Open();
#else
  return nullptr;
#endif
}

}  // namespace host::sdl
