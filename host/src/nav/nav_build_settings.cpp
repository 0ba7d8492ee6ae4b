/*
 * Checks navigation build settings and reports the first one that fails. Single values are tested
 * against their ranges first, then the grid and agent sizes that follow from dividing them. That
 * order matters: once the cell sizes are known to be at least 0.01, the divisions cannot be by
 * zero.
 */
#include "host/nav/nav_build_settings.h"

#include <fmt/format.h>

#include <cmath>

namespace host {

namespace {

// Both ends are allowed, and NaN or an infinity fails.
bool Within(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

}  // namespace

Status NavBuildSettings::Validate() const {
  // The reason may view a temporary formatted string, so it has to be copied into the message
  // before the return completes.
  auto bad = [](std::string_view what, float v, std::string_view why) {
    return Status::Fail("nav.bad_settings", fmt::format("nav.bad_settings: {} {} {}", what, v, why));
  };
  if (!Within(cellSize, 0.01f, 10.0f)) return bad("cellSize", cellSize, "is outside 0.01..10");
  if (!Within(cellHeight, 0.01f, 10.0f)) return bad("cellHeight", cellHeight, "is outside 0.01..10");
  if (!Within(agentRadius, 0.0f, 100.0f)) return bad("agentRadius", agentRadius, "is outside 0..100");
  if (!Within(agentHeight, 0.01f, 100.0f)) return bad("agentHeight", agentHeight, "is outside 0.01..100");
  if (!Within(agentMaxClimb, 0.0f, 100.0f)) return bad("agentMaxClimb", agentMaxClimb, "is outside 0..100");
  if (!Within(agentMaxSlope, 0.0f, 89.0f)) return bad("agentMaxSlope", agentMaxSlope, "is outside 0..89 degrees");
  for (float s : {size.x, size.y, size.z}) {
    if (!Within(s, 0.01f, kMaxExtent)) return bad("size", s, fmt::format("is outside 0.01..{}", kMaxExtent));
  }
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
    // One non-finite coordinate makes the sum non-finite too, so the message shows an infinity or
    // NaN.
    return bad("center", center.x + center.y + center.z, "is not finite");
  }
  // Partial cells count as whole ones: a side of 100 with cellSize 0.3 needs 334. The count stays
  // a float, so a huge ratio is compared without an integer conversion.
  const float cellsX = std::ceil(size.x / cellSize);
  const float cellsZ = std::ceil(size.z / cellSize);
  if (cellsX > kMaxGridSide || cellsZ > kMaxGridSide) {
    return bad("size / cellSize", std::max(cellsX, cellsZ),
               fmt::format("cells a side exceeds {}; raise cellSize or shrink size", kMaxGridSide));
  }
  if (std::ceil(agentHeight / cellHeight) > kMaxAgentCells) {
    return bad("agentHeight / cellHeight", agentHeight / cellHeight, fmt::format("exceeds {}", kMaxAgentCells));
  }
  // Climb rounds down while height and radius round up: a ratio half a cell above the limit passes
  // here but fails for the other two.
  if (std::floor(agentMaxClimb / cellHeight) > kMaxAgentCells) {
    return bad("agentMaxClimb / cellHeight", agentMaxClimb / cellHeight, fmt::format("exceeds {}", kMaxAgentCells));
  }
  if (std::ceil(agentRadius / cellSize) > kMaxAgentCells) {
    return bad("agentRadius / cellSize", agentRadius / cellSize, fmt::format("exceeds {}", kMaxAgentCells));
  }
  if (agentMaxClimb >= agentHeight) return bad("agentMaxClimb", agentMaxClimb, "is not below agentHeight");
  return Status::Ok();
}

}  // namespace host
