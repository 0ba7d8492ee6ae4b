#pragma once
// HOST_ASSERT: the check for our own bugs (never for content or player-reachable failures, which
// return a Status and log a stable code).
//
//   if (!HOST_ASSERT(index < size, "cells.index", "cell {} of {}", index, size)) return;
//
// When the condition is false it logs one error line "code: message (file:line)". Where
// HOST_ASSERT_TRAP is 1 (Debug builds: the dev and asan presets) it then aborts, so tests trap
// the bug (EXPECT_DEATH); elsewhere (release) it yields false and the caller takes its safe path.
// The message arguments are evaluated only on failure.
#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "host/core/log.h"

// Set by the top-level CMakeLists.txt from the build type; without it, NDEBUG decides.
#ifndef HOST_ASSERT_TRAP
#ifdef NDEBUG
#define HOST_ASSERT_TRAP 0
#else
#define HOST_ASSERT_TRAP 1
#endif
#endif

namespace host::assert_detail {

// Logs the failure; aborts when trapping, else returns false (the value of the failed check).
inline bool Failed(std::string_view code, const char* file, int line, const std::string& message) {
  Log::Error("{}: {} ({}:{})", code, message, file, line);
#if HOST_ASSERT_TRAP
  std::abort();
#else
  return false;
#endif
}

}  // namespace host::assert_detail

// cond: the invariant; code: a stable "area.what" literal; then a fmt format string and its
// arguments. True when the condition holds.
#define HOST_ASSERT(cond, code, ...) \
  (static_cast<bool>(cond) || ::host::assert_detail::Failed((code), __FILE__, __LINE__, ::fmt::format(__VA_ARGS__)))
