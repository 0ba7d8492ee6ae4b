// One-time set-up shared by every fuzz target: libFuzzer calls this once, before the first input.
// Only errors reach stderr, so the readers' warnings about bad input do not drown the fuzzer's output.
#include "host/core/log.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  host::Log::SetStderrLevel(host::LogLevel::Error);
  return 0;
}
