#pragma once
// Rigidbody: puts its object under simulation. Dynamic bodies are moved by physics (the transform
// follows after each step); kinematic ones are moved only by their transform (or MovePosition /
// MoveRotation) and push dynamic bodies out of the way. The body's shape is the first collider on
// its own object; without one it still falls and moves but touches nothing.
// Units: world units, seconds, kilograms, degrees per second for angular velocity.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/core/quaternion.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"

namespace host {

class Collider;
class PhysicsWorld;
namespace physics_detail {
struct BodyState;
}

enum class ForceMode {
  Force = 0,           // newtons, applied over the next step (scaled by mass)
  Acceleration = 1,    // units/s², applied over the next step (mass ignored)
  Impulse = 2,         // newton-seconds, changes the velocity at once (scaled by mass)
  VelocityChange = 3,  // units/s, changes the velocity at once (mass ignored)
};

// Bit set of the axes the simulation may not move or turn the body along (world axes).
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1U << 1U,
  FreezePositionY = 1U << 2U,
  FreezePositionZ = 1U << 3U,
  FreezeRotationX = 1U << 4U,
  FreezeRotationY = 1U << 5U,
  FreezeRotationZ = 1U << 6U,
  FreezePosition = (1U << 1U) | (1U << 2U) | (1U << 3U),
  FreezeRotation = (1U << 4U) | (1U << 5U) | (1U << 6U),
  FreezeAll = (1U << 1U) | (1U << 2U) | (1U << 3U) | (1U << 4U) | (1U << 5U) | (1U << 6U),
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints bits) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(bits)) != 0;
}

template <>
struct EnumNames<ForceMode> {
  static std::vector<std::pair<const char*, int>> Get() {
    return {{"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}};
  }
};

// Content: an integer bit set, one name ("FreezeRotation") or a list of names.
template <>
struct FieldTraits<RigidbodyConstraints> {
  static std::string Name() { return "RigidbodyConstraints"; }
  static Status Read(RigidbodyConstraints& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const RigidbodyConstraints& v) { return static_cast<std::uint32_t>(v); }
  static void Copy(RigidbodyConstraints& d, const RigidbodyConstraints& s, const RemapTable&) { d = s; }
};

class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  // kilograms, > 0
  float mass() const { return mass_; }
  void SetMass(float m);
  // Linear and angular drag: per second, 0 = none.
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool g);
  bool isKinematic() const { return isKinematic_; }
  // A kinematic body ignores velocity, forces and gravity; it keeps its place until moved.
  void SetIsKinematic(bool k);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);

  // World units per second.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  // Degrees per second about each world axis.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& degreesPerSecond);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  // The force applied at a world point: also turns the body.
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

  // World placement of the body (what the next step starts from).
  Vector3 position() const;
  Quaternion rotation() const;
  // Teleports the body and its transform now.
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& q);

  bool IsSleeping() const;
  void WakeUp();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Describe(TypeBuilder<Rigidbody>& t);

  // Backend use.
  physics_detail::BodyState* state() const { return state_; }
  void SetState(physics_detail::BodyState* s) { state_ = s; }

 private:
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  PhysicsWorld* physics_ = nullptr;
  physics_detail::BodyState* state_ = nullptr;
};

}  // namespace host
