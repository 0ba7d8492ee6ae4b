#pragma once
// VirtualCamera: a candidate view for the main camera. The CameraBrain on the main camera shows
// the enabled virtual camera of highest priority (active in the hierarchy and enabled); among
// equal priorities the one enabled or re-prioritised most recently wins.
//
// Its pose: with a follow target, the position is the target's world position plus
// `followOffset` (world axes); without one, its own world position. With a look-at target, the
// rotation looks at the target's world position (world up); without one, its own world rotation.
// While it is live the brain moves its transform to that pose every late step, so a virtual
// camera with targets also shows where it looks from.
#include <cstdint>
#include <vector>

#include "host/core/quaternion.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"
#include "host/scene/enabled_registry.h"

namespace host {

class Transform;
class World;
template <class T>
class TypeBuilder;

// Where a camera is and what it sees.
struct CameraPose {
  Vector3 position;
  Quaternion rotation = Quaternion::Identity();
  float fieldOfView = 60.0f;  // vertical, degrees
};

class VirtualCamera : public Component {
 public:
  // --- design-time settings
  int priority = 10;
  Ref<Transform> follow;
  Vector3 followOffset{0.0f, 0.0f, -10.0f};  // world axes, from the follow target
  Ref<Transform> lookAt;
  float fieldOfView = 60.0f;  // vertical, degrees

  // Sets the priority; a change makes it the most recent of its new priority. Writing the
  // field does the same, noticed at the brain's next pick.
  void SetPriority(int p);
  // The pose it asks for now, from its targets and its own transform.
  CameraPose State() const;
  // Moves its own transform to State() (the brain calls this for the cameras it shows).
  void UpdatePose();
  // Whether a brain counts it: active in the hierarchy and enabled.
  bool isLive() const { return isActiveAndEnabled(); }

  // The enabled virtual camera of `world` with the highest priority (ties: the most recently
  // enabled or re-prioritised); nullptr when there is none.
  static VirtualCamera* Highest(const World& world);
  // Every enabled virtual camera of `world`, in the order they were enabled.
  static std::vector<VirtualCamera*> Enabled(const World& world);

  ~VirtualCamera() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<VirtualCamera>& t);

 private:
  std::uint64_t stamp_ = 0;                             // when it was last enabled or its priority changed
  int seenPriority_ = 0;                                // the priority when stamp_ was taken
  EnabledEntry<VirtualCamera> enabled_;  // its place among its world's enabled ones
};

}  // namespace host
