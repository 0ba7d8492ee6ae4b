/*
 * Decides when a repeated write failure deserves a new log line: on the first failure and whenever
 * its kind changes, until a success resets the count.
 */
#include "host/storage/write_failures.h"

namespace host {

// For "cannot write a.json: disk full" the kind is "disk full", so a differing path alone is not a
// new kind.
std::string_view WriteFailures::KindOf(std::string_view message) {
  const std::size_t at = message.rfind(": ");
  return at == std::string_view::npos ? message : message.substr(at + 2);
}

bool WriteFailures::Failed(std::string_view message) {
  ++failed_;
  const std::string_view kind = KindOf(message);
  if (failed_ > 1 && kind == kind_) return false;
  kind_ = std::string(kind);
  return true;
}

bool WriteFailures::Succeeded() {
  const bool recovered = failed_ > 0;
  failed_ = 0;
  kind_.clear();
  return recovered;
}

}  // namespace host
