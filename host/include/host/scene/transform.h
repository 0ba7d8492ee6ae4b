#pragma once
// Transform: the placement of a scene object and its place in the hierarchy.
// Local values are stored; world values are derived and cached (a change marks the subtree).
// Units: world units, angles in degrees, rotations applied z, x, y.
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/core/matrix4x4.h"
#include "host/core/quaternion.h"
#include "host/core/vector3.h"
#include "host/core/object.h"

namespace host {

class GameObject;

enum class Space { World, Self };

class Transform final : public Object {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }

  // Hierarchy. SetParent keeps the world placement when worldPositionStays is true, else the
  // local values. Parenting under a descendant of itself is refused with an error line.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  // Room for `count` children in all, so parenting up to that many allocates nothing.
  void ReserveChildren(std::size_t count) { children_.reserve(count); }
  Transform* GetChild(std::size_t index) const;
  // The descendant at a "name/name" path below this transform; nullptr when there is none.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  Transform& root();

  // Local placement, relative to the parent.
  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

  // World placement.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  // World scale as far as a matrix without skew can tell it.
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }

  void Translate(const Vector3& delta, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3::Up());

  // Increases whenever the world placement of this transform may have changed (its own or an
  // ancestor's change); systems that mirror transforms (physics) compare it.
  std::uint64_t changeStamp() const { return changeStamp_; }

 private:
  friend class World;
  friend class GameObject;
  void MarkDirty();
  void Recompute() const;
  // Hierarchy link without lifecycle effects; the world handles activation.
  void LinkParent(Transform* newParent, int siblingIndex = -1);

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_ = Vector3::Zero();
  Quaternion localRotation_ = Quaternion::Identity();
  Vector3 localScale_ = Vector3::One();
  mutable Matrix4x4 localToWorld_ = Matrix4x4::Identity();
  mutable Quaternion worldRotation_ = Quaternion::Identity();
  mutable bool dirty_ = true;
  std::uint64_t changeStamp_ = 0;
};

}  // namespace host
