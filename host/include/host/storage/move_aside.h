#pragma once
// Keeping a file that cannot be used: it is renamed beside itself rather than deleted or written
// over, so whatever it holds can still be recovered by hand.
#include <filesystem>
#include <string_view>

#include "host/core/result.h"

namespace host {

// Renames `file` to "<file>.<label>-<UTC time>" (adding "-<n>" while that name is taken; nothing
// already there is ever replaced) and returns the new path. "storage.move_failed" when the file
// cannot be renamed or no free name is found; the file then stays where it is. Does not log.
Result<std::filesystem::path> MoveFileAside(const std::filesystem::path& file, std::string_view label);

// Anything at `path`, even a folder or a dangling link; when the answer is unknown, assume taken.
bool PathTaken(const std::filesystem::path& path);

}  // namespace host
