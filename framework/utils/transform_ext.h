#pragma once
// TransformExt: operations on a transform and its children. The names are the framework's
// established API, spellings included (CopyTransfrom, Flattern).
#include <vector>

#include "host/scene/transform.h"

namespace Orvane {

class TransformExt {
 public:
  // How DestroyChildren destroys: deferred to the end of the frame while the game runs, at once
  // for tools working on a world that is not stepping (the host has no editor mode to ask).
  enum class DestroyMode { Deferred, Immediate };

  // Local position zero, local rotation identity, local scale one.
  static void ResetTransform(host::Transform& t);
  // Gives `t` the world position, rotation and scale of `other`. Under a parent the local scale is
  // chosen so that t's world scale equals other's along t's own axes (exact when the parent has no
  // skew relative to t; a parent scaled by 2 gives half of other's scale); components are never
  // swapped or mirrored by a rotated parent. A parent with a zero scale axis keeps that component.
  static void CopyTransfrom(host::Transform& t, const host::Transform& other);
  // CopyTransfrom over both hierarchies by child index, children before their parent; where the
  // shapes differ only the common indices are copied. Walks with a stack, not the call stack.
  static void CopyTransfromRecursive(host::Transform& t, const host::Transform& other);
  // Moves `t` and every descendant of it, at any depth, to be direct children of `container`
  // (nullptr: the scene root), each keeping its world placement, in depth-first order (a node
  // before its children, children in order). With addParentConstraint every moved node that had a
  // parent gets a host::ParentConstraint with that former parent as its one source at weight 1,
  // active with the offsets it has now: it stays where it is and follows the former parent as if
  // still its child. A container inside t's own subtree is refused with an error (nothing moves).
  static void Flattern(host::Transform& t, bool addParentConstraint, host::Transform* container);
  // Destroys every child's object, last child first (see DestroyMode).
  static void DestroyChildren(host::Transform& t, DestroyMode mode = DestroyMode::Deferred);
  // A new list of t's direct children in child order.
  static std::vector<host::Transform*> GetChildren(const host::Transform& t);
};

}  // namespace Orvane
