#pragma once
// ParentConstraint: its object follows one or more source transforms as if it were their child,
// without being re-parented. With one source at weight 1 the object takes the source's world
// placement combined with the source's offsets; with several, the weighted blend. Applied every
// frame after LateUpdate's start (execution order 10000) and on ApplyNow, while constraintActive.
//
// Content: "ParentConstraint": {"constraintActive": true, "weight": 1,
//                               "sources": [{"object": "Body"}], "sourceWeights": [1]}
#include <cstddef>
#include <vector>

#include "host/core/quaternion.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"

namespace host {

class ParentConstraint final : public Component {
 public:
  struct Source {
    Ref<Transform> sourceTransform;
    float weight = 1.0f;
  };

  // Master weight 0..1 between the object's own placement and the constrained one.
  float weight = 1.0f;
  bool constraintActive = true;
  std::vector<Ref<Transform>> sources;
  std::vector<float> sourceWeights;  // per source; a missing entry is 1
  // Per source, in the source's space: position offset (world units) and rotation offset.
  std::vector<Vector3> translationOffsets;
  std::vector<Vector3> rotationOffsets;  // Euler degrees

  // Adds a source (weight 0..1) with zero offsets; returns its index.
  std::size_t AddSource(const Source& source);
  void RemoveSource(std::size_t index);
  std::size_t sourceCount() const { return sources.size(); }
  Source GetSource(std::size_t index) const;
  void SetSource(std::size_t index, const Source& source);
  // Stores the offsets that keep the object where it is now relative to each source.
  void ActivateWithCurrentOffsets();

  // Moves the object to its constrained placement now (does nothing when inactive or unsourced).
  void ApplyNow();

  void LateUpdate() override;

  static void Describe(TypeBuilder<ParentConstraint>& t);
};

}  // namespace host
