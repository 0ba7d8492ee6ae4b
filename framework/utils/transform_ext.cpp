#include "framework/utils/transform_ext.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "host/core/log.h"
#include "host/physics/parent_constraint.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"

namespace Orvane {

void TransformExt::ResetTransform(host::Transform& t) {
  t.SetLocalPositionAndRotation(host::Vector3::Zero(), host::Quaternion::Identity());
  t.SetLocalScale(host::Vector3::One());
}

void TransformExt::CopyTransfrom(host::Transform& t, const host::Transform& other) {
  t.SetPositionAndRotation(other.position(), other.rotation());
  const host::Vector3 s = other.lossyScale();
  const host::Transform* parent = t.parent();
  if (parent == nullptr) {
    t.SetLocalScale(s);
    return;
  }
  // Converting s as a vector through the parent's inverse would swap or negate components under a
  // rotated parent (a mirrored object). Instead: divide each component by how much the parent
  // stretches t's own local axis, which is what t's world scale along that axis is made of.
  const host::Quaternion local = t.localRotation();
  const host::Vector3 axes[3] = {host::Vector3::Right(), host::Vector3::Up(), host::Vector3::Forward()};
  const float want[3] = {s.x, s.y, s.z};
  float out[3];
  for (int i = 0; i < 3; ++i) {
    const float stretch = parent->TransformVector(local * axes[i]).Magnitude();
    out[i] = stretch > 1e-12f ? want[i] / stretch : want[i];
  }
  t.SetLocalScale({out[0], out[1], out[2]});
}

void TransformExt::CopyTransfromRecursive(host::Transform& t, const host::Transform& other) {
  // Post-order by an explicit stack: a pair is copied once all its common children are.
  struct Item {
    host::Transform* t;
    const host::Transform* other;
    bool childrenPushed;
  };
  std::vector<Item> stack{{&t, &other, false}};
  while (!stack.empty()) {
    Item& top = stack.back();
    if (top.childrenPushed) {
      CopyTransfrom(*top.t, *top.other);
      stack.pop_back();
      continue;
    }
    top.childrenPushed = true;
    host::Transform* a = top.t;
    const host::Transform* b = top.other;
    const std::size_t common = std::min(a->childCount(), b->childCount());
    // Pushed last to first so child 0 is copied first.
    for (std::size_t i = common; i-- > 0;) stack.push_back({a->GetChild(i), b->GetChild(i), false});
  }
}

void TransformExt::Flattern(host::Transform& t, bool addParentConstraint, host::Transform* container) {
  if (container != nullptr && container->IsChildOf(t)) {
    host::Log::Error("utils.flatten_container: Flattern({}): the container {} is inside the hierarchy being flattened",
                     t.gameObject().name(), container->gameObject().name());
    return;
  }
  std::vector<host::Transform*> stack{&t};
  std::vector<host::Transform*> children;
  while (!stack.empty()) {
    host::Transform* node = stack.back();
    stack.pop_back();
    // Taken before the move: each flattened child leaves `node`.
    children = node->children();
    host::Transform* former = node->parent();
    node->SetParent(container, true);
    if (addParentConstraint && former != nullptr) {
      auto* constraint = node->gameObject().AddComponent<host::ParentConstraint>();
      constraint->AddSource({host::Ref<host::Transform>(former), 1.0f});
      constraint->ActivateWithCurrentOffsets();
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
}

void TransformExt::DestroyChildren(host::Transform& t, DestroyMode mode) {
  // A copy: immediate destruction unlinks children while we walk.
  const std::vector<host::Transform*> children = t.children();
  host::World& world = t.gameObject().world();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    host::GameObject* go = &(*it)->gameObject();
    if (mode == DestroyMode::Immediate) {
      world.DestroyImmediate(go);
    } else {
      world.Destroy(go);
    }
  }
}

std::vector<host::Transform*> TransformExt::GetChildren(const host::Transform& t) { return t.children(); }

}  // namespace Orvane
