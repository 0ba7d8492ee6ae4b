/*
 * Computes camera poses and picks which virtual camera leads. State derives a pose from the
 * transform and the optional follow and lookAt targets, and UpdatePose writes it back. Highest
 * chooses by priority and then by stamp, a growing number renewed on enabling and on a priority
 * change.
 */
#include "host/render/virtual_camera.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/scene/enabled_registry.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"

namespace host {

namespace {

std::uint64_t NextStamp() {
  static std::uint64_t next = 0;
  return ++next;
}

}  // namespace

void VirtualCamera::Describe(TypeBuilder<VirtualCamera>& t) {
  t.Field("priority", &VirtualCamera::priority);
  t.Field("follow", &VirtualCamera::follow);
  t.Field("followOffset", &VirtualCamera::followOffset);
  t.Field("lookAt", &VirtualCamera::lookAt);
  t.Field("fieldOfView", &VirtualCamera::fieldOfView);
}

VirtualCamera::~VirtualCamera() = default;

void VirtualCamera::OnEnable() {
  enabled_.Enter(this, world());
  stamp_ = NextStamp();
  // Marks the priority as seen, so Highest does not stamp this camera a second time.
  seenPriority_ = priority;
}

void VirtualCamera::OnDisable() { enabled_.Leave(); }

void VirtualCamera::SetPriority(int p) {
  // Setting the same value again does not make the camera more recent.
  if (p == priority) return;
  priority = p;
  seenPriority_ = p;
  stamp_ = NextStamp();
}

CameraPose VirtualCamera::State() const {
  CameraPose pose;
  pose.position = transform().position();
  pose.rotation = transform().rotation();
  pose.fieldOfView = fieldOfView;
  if (Transform* f = follow.Get()) pose.position = f->position() + followOffset;
  if (Transform* l = lookAt.Get()) {
    // Aims from the position after follow has been applied. Within about 1e-6 units of the target
    // there is no usable direction, so the transform's rotation stays.
    const Vector3 dir = l->position() - pose.position;
    if (dir.SqrMagnitude() > 1e-12f) pose.rotation = Quaternion::LookRotation(dir, Vector3::Up());
  }
  return pose;
}

void VirtualCamera::UpdatePose() {
  if (!follow && !lookAt) return;
  const CameraPose pose = State();
  transform().SetPositionAndRotation(pose.position, pose.rotation);
}

std::vector<VirtualCamera*> VirtualCamera::Enabled(const World& world) {
  std::vector<VirtualCamera*> out;
  for (VirtualCamera* v : EnabledRegistry<VirtualCamera>::In(world)) {
    if (v->isLive()) out.push_back(v);
  }
  return out;
}

VirtualCamera* VirtualCamera::Highest(const World& world) {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : EnabledRegistry<VirtualCamera>::In(world)) {
    if (!v->isLive()) continue;
    // A priority written since the last look makes it the most recent of its new priority.
    if (v->priority != v->seenPriority_) {
      v->seenPriority_ = v->priority;
      v->stamp_ = NextStamp();
    }
    // Of two cameras with priority 10 and stamps 3 and 5, the one with 5 wins.
    if (best == nullptr || v->priority > best->priority ||
        (v->priority == best->priority && v->stamp_ > best->stamp_)) {
      best = v;
    }
  }
  return best;
}

}  // namespace host
