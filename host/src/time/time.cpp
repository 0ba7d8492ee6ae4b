#include "host/time/time.h"

#include <algorithm>

namespace host {

int Time::BeginFrame(double realDelta) {
  realDelta = std::max(0.0, realDelta);
  ++frameCount_;
  unscaledDeltaTime_ = static_cast<float>(realDelta);
  unscaledTime_ += realDelta;
  const double scaled = std::min(realDelta * timeScale_, static_cast<double>(maximumDeltaTime_));
  deltaTime_ = static_cast<float>(scaled);
  time_ += scaled;
  accumulator_ += scaled;
  // A small tolerance keeps float frame times such as 0.0166667 from dropping a step.
  const double step = fixedDeltaTime_;
  int steps = 0;
  while (accumulator_ + 1e-9 >= step) {
    accumulator_ -= step;
    ++steps;
  }
  return steps;
}

void Time::BeginFixedStep() {
  inFixedStep_ = true;
  fixedTime_ += fixedDeltaTime_;
}

void Time::EndFixedStep() { inFixedStep_ = false; }

}  // namespace host
