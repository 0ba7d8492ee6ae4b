/*
 * Adds up the distances between neighbouring corners; fewer than two give zero.
 */
#include "host/nav/nav_mesh_path.h"

namespace host {

float NavMeshPath::Length() const {
  float sum = 0.0f;
  for (std::size_t i = 1; i < corners_.size(); ++i) sum += Vector3::Distance(corners_[i - 1], corners_[i]);
  return sum;
}

}  // namespace host
