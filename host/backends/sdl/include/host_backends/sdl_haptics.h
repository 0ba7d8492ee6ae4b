#pragma once
// SdlHaptics: heavy-impact pulses on the phone's vibrator, which SDL's Android glue lists as a
// haptic device (without it, the first device listed, such as a gamepad's motor). The device is
// opened once; each pulse is a full-strength rumble of kPulseMilliseconds. When no device opens,
// or it cannot rumble, one line is logged and pulses are only counted.
#include <cstdint>
#include <memory>

#include "host/services/haptics.h"
#include "host_backends/sdl_core.h"

namespace host::sdl {

class SdlHaptics : public Haptics {
 public:
  static constexpr Uint32 kPulseMilliseconds = 40;

  // Opens the phone's vibrator, else the first haptic device; without one the result only counts pulses.
  static std::unique_ptr<SdlHaptics> Open();
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  void HeavyImpact() override;
  std::int64_t pulseCount() const override { return pulses_; }
  // Whether pulses reach a device.
  bool hasDevice() const { return device_ != nullptr; }

 private:
  SdlHaptics(SDL_Haptic* device, bool acquired) : device_(device), acquired_(acquired) {}
  SDL_Haptic* device_;
  bool acquired_;  // holds SDL's haptic subsystem
  std::int64_t pulses_ = 0;
};

// The haptics of a windowed run: the device's vibrator on Android; nullptr elsewhere (desktops
// have no vibrator, and the app then uses LoggingHaptics).
std::unique_ptr<Haptics> MakeSdlHaptics();

}  // namespace host::sdl
