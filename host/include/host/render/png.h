#pragma once
// PNG encoding for screenshots and tools. Pixels are RGBA8 with row 0 at the bottom (as GL reads
// them); the file is written top row first, as image viewers expect.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "host/core/result.h"

namespace host {

Result<std::vector<std::uint8_t>> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp);
// Encodes and replaces `path` atomically (a kill leaves the old file or the new one).
Status WritePng(const std::filesystem::path& path, int width, int height,
                const std::vector<std::uint8_t>& rgbaBottomUp);

}  // namespace host
