#pragma once
// The headless platform: no window, no renderer, no audio device; the real clock.
#include "host/app/platform.h"

namespace host {

class HeadlessPlatform final : public Platform {
 public:
  bool hasWindow() const override { return false; }
  double NowSeconds() const override;
  void SleepSeconds(double seconds) override;
};

}  // namespace host
