/*
 * Counts heavy impacts and logs each with the running total.
 */
#include "host/services/haptics.h"

#include "host/core/log.h"

namespace host {

void LoggingHaptics::HeavyImpact() {
  ++pulses_;
  Log::Info("haptics: heavy impact ({})", pulses_);
}

}  // namespace host
