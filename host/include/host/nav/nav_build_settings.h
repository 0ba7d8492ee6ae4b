#pragma once
// NavBuildSettings: how a navigation mesh is built, in world units (the Recast backend turns them
// into its cell units). The agent's size decides where it fits: the mesh keeps agentRadius clear of
// obstacles, leaves out places with less than agentHeight of headroom, climbs steps up to
// agentMaxClimb and walks slopes up to agentMaxSlope degrees. The mesh covers the box `size`
// centred on `center`; cellSize and cellHeight are the voxel grid's resolution.
#include "host/core/result.h"
#include "host/core/vector3.h"

namespace host {

struct NavBuildSettings {
  float agentRadius = 0.5f;             // world units
  float agentHeight = 2.0f;             // world units
  float agentMaxClimb = 0.4f;           // world units, the highest step walked up
  float agentMaxSlope = 45.0f;          // degrees
  float cellSize = 0.2f;                // world units, horizontal voxel size
  float cellHeight = 0.1f;              // world units, vertical voxel size
  Vector3 center;                       // world space
  Vector3 size{100.0f, 20.0f, 100.0f};  // world units, the built volume's edge lengths

  // Limits every build keeps to: the voxel grid's columns (memory is about rows x columns x
  // spans) and the agent's size in cells (Recast stores them in narrow fields).
  static constexpr int kMaxGridSide = 2048;      // cells along x or z
  static constexpr int kMaxAgentCells = 250;     // agent height, radius or climb in cells
  static constexpr float kMaxExtent = 10000.0f;  // world units along any axis of `size`

  // Ok, or "nav.bad_settings" naming the first value out of bounds (each on its own and together:
  // the grid's size and the agent's size in cells).
  Status Validate() const;
};

}  // namespace host
