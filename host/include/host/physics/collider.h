#pragma once
// Colliders: the shapes physics sees. A collider on an object with a Rigidbody is that body's
// shape; any other collider is static and follows its transform (moving or scaling the transform
// moves or scales the shape at the next physics step). A trigger collider reports overlaps
// (OnTrigger*) instead of pushing back. A disabled collider (or one on an inactive object) is
// invisible to simulation, triggers and queries.
//
// Content: "BoxCollider": {"isTrigger": true, "center": [0, 0.5, 0], "size": [1, 1, 1]}
#include <cstdint>

#include "host/core/vector3.h"
#include "host/scene/component.h"

namespace host {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderState;
}

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Shape offset in the object's local space (world units before scaling).
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& c);

  // The body this collider belongs to: the Rigidbody on its object, else none.
  Rigidbody* attachedRigidbody() const;

  // World-space bounds of the shape as physics last placed it (zero size when not in physics).
  void GetBounds(Vector3& min, Vector3& max) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Describe(TypeBuilder<Collider>& t);

  // Backend use.
  physics_detail::ColliderState* state() const { return state_; }
  void SetState(physics_detail::ColliderState* s) { state_ = s; }

 protected:
  // A size-defining field changed: the shape is rebuilt.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  Vector3 center_;
  PhysicsWorld* physics_ = nullptr;
  physics_detail::ColliderState* state_ = nullptr;
};

class BoxCollider final : public Collider {
 public:
  // Full edge lengths along the local axes (world units before scaling).
  const Vector3& size() const { return size_; }
  void SetSize(const Vector3& s);

  static void Describe(TypeBuilder<BoxCollider>& t);

 private:
  Vector3 size_ = Vector3::One();
};

class SphereCollider final : public Collider {
 public:
  // World units before scaling; the largest scale axis scales it.
  float radius() const { return radius_; }
  void SetRadius(float r);

  static void Describe(TypeBuilder<SphereCollider>& t);

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };
  float radius() const { return radius_; }
  void SetRadius(float r);
  // Total length including both caps, along `direction` (world units before scaling).
  float height() const { return height_; }
  void SetHeight(float h);
  Axis direction() const { return direction_; }
  void SetDirection(Axis a);

  static void Describe(TypeBuilder<CapsuleCollider>& t);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Axis direction_ = Axis::Y;
};

template <>
struct EnumNames<CapsuleCollider::Axis> {
  static std::vector<std::pair<const char*, int>> Get() { return {{"X", 0}, {"Y", 1}, {"Z", 2}}; }
};

}  // namespace host
