/*
 * Renames a file to a free name next to it, built from a label and the UTC time, so its contents
 * survive while the original name becomes free.
 */
#include "host/storage/move_aside.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <string>
#include <system_error>

namespace host {
namespace {

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return std::string(text, n);
}

}  // namespace

bool PathTaken(const std::filesystem::path& path) {
  std::error_code ec;
  // Links are not followed, so a dangling symlink counts as taken. So does a path whose status
  // cannot be read, since only not_found means free.
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

Result<std::filesystem::path> MoveFileAside(const std::filesystem::path& file, std::string_view label) {
  const std::string stamp = UtcStamp();
  std::filesystem::path aside = file;
  aside += fmt::format(".{}-{}", label, stamp);
  // Tries the bare stamp, then the suffixes -1 to -999, so files moved within the same second do
  // not replace each other.
  for (int n = 1; PathTaken(aside); ++n) {
    if (n >= 1000) {
      return Error{"storage.move_failed", fmt::format("cannot move {} aside: no free name", file.string())};
    }
    aside = file;
    aside += fmt::format(".{}-{}-{}", label, stamp, n);
  }
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec) return Error{"storage.move_failed", fmt::format("cannot move {} aside: {}", file.string(), ec.message())};
  return aside;
}

}  // namespace host
