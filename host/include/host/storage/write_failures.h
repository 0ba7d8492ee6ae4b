#pragma once
// WriteFailures: decides which failures of a file written again and again (a save, a preference
// store) are worth a log line. A disk that is full, read-only or gone fails every attempt the
// same way; the player's log should say so once, then once more when a write succeeds again.
//
//   if (failures_.Failed(error.message)) Log::Warning("save.write_failed: {}", error.message);
//   if (failures_.Succeeded()) Log::Info("save.write_recovered: ...");
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

class WriteFailures {
 public:
  // Notes a failed attempt; true when its kind differs from the previous failure's (log it).
  // The kind is the system's reason at the end of a storage message ("No space left on device"),
  // so the same fault met at another step of the write counts as the same kind.
  bool Failed(std::string_view message);
  // Notes a successful write; true when failures came before it (log the recovery).
  bool Succeeded();
  // Failed attempts since the last success.
  std::int64_t failedAttempts() const { return failed_; }

  // The part of a storage error message that names the fault: the text after its last ": ".
  static std::string_view KindOf(std::string_view message);

 private:
  std::string kind_;
  std::int64_t failed_ = 0;
};

}  // namespace host
