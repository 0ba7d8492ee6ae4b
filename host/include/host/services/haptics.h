#pragma once
// Haptics: the device's vibration motor, as a world service that components look up in Awake
// (`world.GetService<host::Haptics>()`). One kind of pulse: a short heavy impact. A pulse never
// fails for the caller: without a motor it is counted and nothing is felt.
//
// Backends: LoggingHaptics (desktop and headless: one log line and one count per pulse) and the
// SDL one (host_backends/sdl_haptics.h: the vibrator of an Android device).
#include <cstdint>

namespace host {

class Haptics {
 public:
  virtual ~Haptics() = default;
  // One heavy-impact pulse, now.
  virtual void HeavyImpact() = 0;
  // Pulses asked for since creation (felt or not).
  virtual std::int64_t pulseCount() const = 0;
};

// The stand-in where there is no motor: logs "haptics: heavy impact" and counts.
class LoggingHaptics : public Haptics {
 public:
  void HeavyImpact() override;
  std::int64_t pulseCount() const override { return pulses_; }

 private:
  std::int64_t pulses_ = 0;
};

}  // namespace host
