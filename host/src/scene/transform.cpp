/*
 * Keeps an object's local position, rotation and scale, and derives its world placement from the
 * parent chain on demand. Setters store local values and mark the subtree dirty; world getters
 * recompute only when dirty, parents first. World setters convert into the parent's space and go
 * through the local setters. LinkParent only edits the links, while SetParent adds the checks, can
 * keep the world placement and tells the world.
 */
#include "host/scene/transform.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "host/core/log.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"

namespace host {

// The stamp moves on every call, even when the transform is dirty already, so a holder of an old
// stamp can tell that the placement was touched again.
void Transform::MarkDirty() {
  ++changeStamp_;
  if (dirty_) {
    // Every descendant of a dirty transform is dirty already; only their stamps need moving.
    for (Transform* c : children_) c->MarkDirty();
    return;
  }
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

// Reading the parent's matrix brings the parent up to date first, so a clean transform has only
// clean ancestors. MarkDirty relies on this when it takes the descendants of a dirty transform to
// be dirty.
void Transform::Recompute() const {
  if (!dirty_) return;
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  if (parent_ != nullptr) {
    localToWorld_ = parent_->localToWorldMatrix() * local;
    worldRotation_ = Quaternion::Normalized(parent_->rotation() * localRotation_);
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  Recompute();
  return localToWorld_;
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = Quaternion::Normalized(q);
  MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
  localPosition_ = p;
  localRotation_ = Quaternion::Normalized(q);
  MarkDirty();
}

Vector3 Transform::position() const { return localToWorldMatrix().GetPosition(); }

void Transform::SetPosition(const Vector3& p) {
  SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
  Recompute();
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
  // From world = parent * local it follows that local = inverse(parent) * world.
  SetLocalRotation(parent_ != nullptr ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  if (parent_ == nullptr) {
    SetLocalPositionAndRotation(p, q);
  } else {
    SetLocalPositionAndRotation(parent_->InverseTransformPoint(p), Quaternion::Inverse(parent_->rotation()) * q);
  }
}

Vector3 Transform::lossyScale() const {
  // Scale without skew: undo the world rotation, read the diagonal.
  const Matrix4x4& m = localToWorldMatrix();
  const Quaternion inv = Quaternion::Inverse(rotation());
  // A unit axis goes through the matrix and back through the inverse rotation: unrotated, a scale
  // of 2 under a parent scaled 3 reads 6. Skew from rotated, unevenly scaled parents lands off the
  // diagonal and is dropped.
  const Vector3 x = inv * m.MultiplyVector(Vector3::Right());
  const Vector3 y = inv * m.MultiplyVector(Vector3::Up());
  const Vector3 z = inv * m.MultiplyVector(Vector3::Forward());
  return {x.x, y.y, z.z};
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return localToWorldMatrix().Inverse().MultiplyPoint3x4(p);
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  const Quaternion r = Quaternion::Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
  const Vector3 dir = worldTarget - position();
  if (dir.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::GetChild(std::size_t index) const {
  if (index >= children_.size()) {
    Log::Error("scene.child_index: {} has {} children; index {} is out of range", owner_->name(), children_.size(),
               index);
    return nullptr;
  }
  return children_[index];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    // The first child with the name wins and there is no backtracking: with two children "A", only
    // the first is searched for "A/B".
    for (Transform* c : cur->children_) {
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    cur = next;
    // Without a slash the rest becomes empty and ends the loop, so "A/" finds the same child as
    // "A".
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path matches nothing, not the transform itself.
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (parent_ == nullptr) {
    const auto& roots = owner_->world().rootObjects();
    auto it = std::find(roots.begin(), roots.end(), owner_);
    // A template root is not in the roots list and reports 0.
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  const auto& list = parent_->children_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (parent_ == nullptr) return;
  auto& list = parent_->children_;
  list.erase(std::find(list.begin(), list.end(), this));
  // Clamped after the removal, so the index is the final position: in A, B, C, moving A to 5
  // leaves two entries, clamps to 2 and gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    // The walk starts at this, so a transform counts as its own child; SetParent needs that to
    // refuse parenting a transform to itself.
    if (t == &ancestor) return true;
  }
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return *t;
}

// Leaves the world's root list and activation alone; SetParent settles those through
// OnParentChanged.
void Transform::LinkParent(Transform* newParent, int siblingIndex) {
  if (parent_ != nullptr) {
    auto& list = parent_->children_;
    // From the back: a level unloaded a slice at a time removes the last of many children first.
    list.erase(std::prev(std::find(list.rbegin(), list.rend(), this).base()));
  }
  parent_ = newParent;
  if (newParent != nullptr) {
    auto& list = newParent->children_;
    if (siblingIndex < 0 || siblingIndex >= static_cast<int>(list.size())) {
      list.push_back(this);
    } else {
      list.insert(list.begin() + siblingIndex, this);
    }
  }
  MarkDirty();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (owner_->isPendingDestroy() && owner_->world().IsDestroying(*owner_)) {
    Log::Error("scene.parent_destroying: {} is being destroyed and cannot change its parent", owner_->name());
    return;
  }
  if (newParent != nullptr && newParent->owner_->isTemplate() != owner_->isTemplate()) {
    Log::Error(
        "scene.parent_template: {} and {} are not both templates or both in the scene; clone the template instead",
        owner_->name(), newParent->owner_->name());
    return;
  }
  if (newParent != nullptr && newParent->IsChildOf(*this)) {
    Log::Error("scene.parent_cycle: cannot parent {} under its own descendant {}", owner_->name(),
               newParent->owner_->name());
    return;
  }
  if (newParent != nullptr && &newParent->owner_->world() != &owner_->world()) {
    Log::Error("scene.parent_world: {} and {} belong to different worlds", owner_->name(), newParent->owner_->name());
    return;
  }
  // Read before relinking: afterwards these would be derived from the new parent.
  const Vector3 wp = position();
  const Quaternion wr = rotation();
  const Vector3 ws = lossyScale();
  Transform* old = parent_;
  LinkParent(newParent);
  if (worldPositionStays) {
    SetPositionAndRotation(wp, wr);
    if (newParent != nullptr) {
      const Vector3 ps = newParent->lossyScale();
      // A world scale of 2 under a parent scale of 4 needs a local 0.5. Dividing by an almost zero
      // parent scale would blow up, so the world value is stored undivided.
      auto div = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
      SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    } else {
      SetLocalScale(ws);
    }
  }
  // Comes last, because the activation hooks it can run may read the new placement.
  owner_->world().OnParentChanged(*owner_, old);
}

}  // namespace host
