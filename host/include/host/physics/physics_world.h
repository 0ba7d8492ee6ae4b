#pragma once
// PhysicsWorld: the simulation (Bullet underneath) as a world system and service. It steps in the
// world's fixed step: Simulate(dt) pushes moved transforms into physics, advances the simulation
// by dt and writes dynamic bodies back to their transforms; AfterSimulate computes trigger
// overlaps and contacts from that step and sends OnTrigger* / OnCollision*.
//
//   host::PhysicsWorld physics;            // outlives the world's objects
//   physics.Attach(world);                 // system + service; Detach before it dies
//   RaycastHit hit;
//   if (physics.Raycast(origin, Vector3::Down(), hit, 5.0f, LayerMask(8))) { ... }
//
// Queries see enabled colliders only, placed as of the last step (or SyncTransforms). Layers are
// the scene objects' layers (0..31): a layer mask selects the layers a query tests, and the layer
// collision matrix says which layers pair in simulation, triggers and contacts.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "host/core/ray.h"
#include "host/core/vector3.h"
#include "host/scene/world.h"

namespace host {

class Collider;
class PhysicsDebugDraw;
class Rigidbody;
class Transform;

// Bit `layer` set for each layer; LayerMask(a, b) selects a and b.
template <class... L>
constexpr std::uint32_t LayerMask(L... layers) {
  return ((1U << static_cast<std::uint32_t>(layers)) | ... | 0U);
}
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFU;

// Whether a query reports trigger colliders.
enum class TriggerQuery { UseWorldDefault, Ignore, Collide };

struct RaycastHit {
  Vector3 point;                 // world space
  Vector3 normal;                // world space, unit, the surface normal at the point
  float distance = 0;            // world units from the cast's origin
  Collider* collider = nullptr;  // valid until the end of the frame at least

  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

namespace physics_detail {
struct Engine;
}

class PhysicsWorld final : public WorldSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Adds itself to `world` as a system and as the PhysicsWorld service; Detach undoes both.
  void Attach(World& world);
  void Detach();

  // World units per second squared; default (0, -9.81, 0).
  Vector3 gravity() const;
  void SetGravity(const Vector3& g);
  // Queries that pass TriggerQuery::UseWorldDefault report triggers when this is true (default).
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

  // Layer collision matrix (symmetric; every pair collides by default).
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool GetLayerCollision(int layerA, int layerB) const;
  // The layers that `layer` pairs with.
  std::uint32_t LayerCollisionMask(int layer) const;

  // Closest hit along the ray within maxDistance, on the layers of layerMask. A ray that starts
  // inside a collider does not hit that collider.
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(), std::uint32_t layerMask = kAllLayers,
               TriggerQuery triggers = TriggerQuery::UseWorldDefault);
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
               std::uint32_t layerMask = kAllLayers, TriggerQuery triggers = TriggerQuery::UseWorldDefault) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
  }
  // Every hit along the ray, nearest first, into `hits` (cleared first); returns the count.
  int RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                 float maxDistance = std::numeric_limits<float>::infinity(), std::uint32_t layerMask = kAllLayers,
                 TriggerQuery triggers = TriggerQuery::UseWorldDefault);
  std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                     float maxDistance = std::numeric_limits<float>::infinity(),
                                     std::uint32_t layerMask = kAllLayers,
                                     TriggerQuery triggers = TriggerQuery::UseWorldDefault);
  // A sphere of `radius` swept along the direction: the first collider it touches. Colliders the
  // sphere overlaps at the origin are not reported.
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                  float maxDistance = std::numeric_limits<float>::infinity(), std::uint32_t layerMask = kAllLayers,
                  TriggerQuery triggers = TriggerQuery::UseWorldDefault);

  // Pushes every moved transform into physics now (the step does this itself).
  void SyncTransforms();

  // Outlines of every enabled collider (green solid, yellow trigger, grey asleep) into `draw`.
  void DrawColliders(PhysicsDebugDraw& draw) const;

  // Counters for tests and tools.
  struct Stats {
    int colliders = 0;  // colliders known to physics (enabled or not)
    int enabledColliders = 0;
    int bodies = 0;           // rigid bodies
    int broadphasePairs = 0;  // pairs the broadphase keeps
    int staticPairs = 0;      // of those, pairs of two static colliders (always 0)
    int triggerOverlaps = 0;  // trigger overlaps after the last step
    int contacts = 0;         // touching solid pairs after the last step
  };
  Stats GetStats() const;

  // WorldSystem
  void Simulate(float fixedDeltaTime) override;
  void AfterSimulate() override;

  // Backend use: the engine behind the components.
  physics_detail::Engine& engine() { return *engine_; }

 private:
  std::unique_ptr<physics_detail::Engine> engine_;
  World* world_ = nullptr;
  bool queriesHitTriggers_ = true;
};

}  // namespace host
