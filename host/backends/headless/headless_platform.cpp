/*
 * Reads time from the monotonic clock, so wall-clock changes never move it backwards.
 */
#include "host_backends/headless_platform.h"

#include <chrono>
#include <thread>

namespace host {

double HeadlessPlatform::NowSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void HeadlessPlatform::SleepSeconds(double seconds) {
  // Zero or negative waits return at once.
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace host
