#pragma once
// The Bullet side of PhysicsWorld. Internal to host_bullet.
//
// Static colliders (no Rigidbody on their object or above it) are broadphase proxies only: they
// are not in Bullet's object array, so the per-step loops over that array (bounds update, islands,
// activation) never visit them, and the overlap filter never pairs two of them. Bodies are
// ordinary Bullet rigid bodies; colliders that move with a body are proxies too, placed before
// and after every step. Switching a collider off clears its
// proxy's filter group (no new pairs, invisible to queries); its existing pairs go in one pass
// before the next step. Switching one on sets the group back and, before the next step, each
// body looks for pairs it missed once.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/core/quaternion.h"
#include "host/core/vector3.h"
#include "host/physics/collider.h"
#include "host/physics/collision.h"
#include "host/physics/rigidbody.h"

namespace host {
class BallJoint;
class PhysicsDebugDraw;
class PhysicsWorld;
struct RaycastHit;
enum class TriggerQuery;
}  // namespace host

namespace host::physics_detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Proxy filter mask bit: the proxy is a static collider.
inline constexpr int kStaticBit = 1;

enum class ShapeKind { Box, Sphere, Capsule };

struct BodyState;

struct ColliderState {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  BodyState* body = nullptr;       // the body this collider is the shape of
  Rigidbody* ownerBody = nullptr;  // a body above it in the hierarchy: moves with it
  std::unique_ptr<btCollisionShape> shape;
  btCollisionObject object;  // its own object when body == nullptr

  ShapeKind kind = ShapeKind::Box;
  btVector3 halfExtents{0, 0, 0};                         // box, scaled
  float radius = 0;                                       // sphere and capsule, scaled
  float halfHeight = 0;                                   // capsule: half the segment between the cap centres, scaled
  int axis = 1;                                           // capsule axis
  btTransform centerOffset = btTransform::getIdentity();  // scaled center in the object's frame
  Vector3 scale{1, 1, 1};                                 // lossy scale the shape was built for

  std::uint64_t stamp = ~0ULL;  // transform change stamp last pushed into physics
  std::uint32_t serial = 0;     // new whenever it enters physics: older overlaps never match
  int watchIndex = -1;          // index in Engine::watched or followers while listed
  int index = -1;               // in Engine::colliders
  // Ray grid membership (static colliders): the cells it was filed under, or its place in the
  // list of colliders too large for the grid.
  int gridLo[3] = {0, 0, 0};
  int gridHi[3] = {-1, -1, -1};
  int largeIndex = -1;
  bool inGrid = false;
  std::uint32_t rayMark = 0;  // the last RaycastAll that saw it
  bool enabled = false;       // switched on (active and enabled component)
  bool trigger = false;
  bool inBroadphase = false;  // own object has a proxy

  btCollisionObject* Object();
  // The shape's frame in the world: its body's pose and centre offset, or its own object's.
  btTransform WorldTransform() const;
  bool IsStatic() const { return body == nullptr && ownerBody == nullptr; }
  Rigidbody* OwningBody() const;
};

struct BodyState {
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
  btCompoundShape compound{false, 1};
  std::unique_ptr<btRigidBody> rigid;
  ColliderState* collider = nullptr;
  std::uint64_t stamp = ~0ULL;
  int index = -1;  // in Engine::bodies_
  bool inWorld = false;
};

// One BallJoint. The Bullet constraint exists while the joint is in force (both bodies in the
// world, one of them dynamic); it is dropped before either body leaves the world or dies.
struct JointState {
  BallJoint* joint = nullptr;
  std::unique_ptr<btConeTwistConstraint> constraint;
  btRigidBody* a = nullptr;  // the bodies the constraint was made for
  btRigidBody* b = nullptr;
  // The joint frame in each body's space, taken when it first came into force.
  bool framed = false;
  btTransform frameA = btTransform::getIdentity();
  btTransform frameB = btTransform::getIdentity();
  int index = -1;  // in Engine::joints
};

inline btTransform ColliderState::WorldTransform() const {
  return body != nullptr ? body->rigid->getWorldTransform() * centerOffset : object.getWorldTransform();
}

// One touching pair; a < b by serial.
struct Overlap {
  std::uint64_t key = 0;
  ColliderState* a = nullptr;
  ColliderState* b = nullptr;
  bool trigger = false;
  int contactCount = 0;
  std::array<ContactPoint, Collision::kMaxContacts> contacts{};  // normals from b towards a
};

struct Engine;

class OverlapFilter final : public btOverlapFilterCallback {
 public:
  explicit OverlapFilter(const Engine& e) : engine_(e) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

 private:
  const Engine& engine_;
};

struct Engine {
  Engine();
  ~Engine();

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  OverlapFilter filter{*this};
  Vector3 gravity{0, -9.81f, 0};
  float lastStep = 0.02f;
  std::array<std::uint32_t, 32> layerRows{};
  std::uint32_t nextSerial = 1;
  bool cleanupPending = false;  // some proxy lost its filter group: drop its pairs
  bool repairPending = false;   // some proxy got its group back: bodies look for missed pairs

  std::vector<std::unique_ptr<ColliderState>> colliders;  // owned; unordered
  std::vector<std::unique_ptr<BodyState>> bodies;         // owned; index = BodyState::index
  std::vector<std::unique_ptr<JointState>> joints;        // owned; index = JointState::index
  // Enabled static colliders and their transforms' stamps, checked before every step.
  struct Watch {
    const Transform* transform;
    std::uint64_t stamp;
    ColliderState* state;
  };
  std::vector<Watch> watched;
  std::vector<Watch> followers;  // enabled colliders under a body, checked before and after

  std::vector<Overlap> previous;  // sorted by key
  std::vector<Overlap> current;
  struct Event {
    enum Kind : std::uint8_t { Enter, Stay, Exit } kind;
    std::size_t overlap;  // index into `current` (Enter, Stay) or `exits`
  };
  std::vector<Event> events;
  std::vector<Overlap> exits;
  int triggerOverlaps = 0;
  int contacts = 0;
  // Static colliders filed by the cells of a uniform grid their bounds overlap: a ray visits the
  // cells it crosses, nearest first, and stops at the first cell beyond its nearest hit. Entries
  // carry the bounds so most candidates are rejected without touching the collider.
  struct GridEntry {
    float lo[3];
    float hi[3];
    ColliderState* state;
  };
  std::unordered_map<std::uint64_t, std::vector<GridEntry>> grid;
  int gridMin[3] = {1, 1, 1};  // occupied cell range (grows only); empty while min > max
  int gridMax[3] = {0, 0, 0};
  std::vector<ColliderState*> largeStatics;  // spanning too many cells: tested one by one
  std::uint32_t rayQuery = 0;
  void GridInsert(ColliderState& s);
  void GridRemove(ColliderState& s);

  bool Collides(int layerA, int layerB) const { return ((layerRows[layerA] >> layerB) & 1U) != 0; }

  // Colliders.
  ColliderState* CreateCollider(Collider& c);
  void DestroyCollider(ColliderState* s);
  void SetColliderEnabled(ColliderState& s, bool enabled);
  void SetColliderTrigger(ColliderState& s, bool trigger);
  void RebuildShape(ColliderState& s);
  // Places a static or follower collider where its transform is now.
  void PlaceCollider(ColliderState& s);
  // Takes the collider's own object out of the broadphase, if it is there.
  void RemoveProxy(ColliderState& s);
  // Drops the proxy's cached pairs: their collision algorithms know the old shape or owner.
  void DropPairs(btBroadphaseProxy* proxy);

  // Bodies.
  void AdoptStaticColliders(Rigidbody& rb);
  BodyState* EnsureBody(Rigidbody& rb);
  void DestroyBody(BodyState* b);
  void SetBodyInWorld(BodyState& b, bool inWorld);
  // Adds the rigid body to Bullet's world, in its collider's layer group (none while it has no live collider).
  void AddToDynamics(BodyState& b);
  void AttachCollider(BodyState& b, ColliderState& s);
  void DetachCollider(ColliderState& s);
  void UpdateBodyFlags(BodyState& b);
  void UpdateBodyMass(BodyState& b);
  void UpdateBodyGroup(BodyState& b);
  void ChooseBodyShape(BodyState& b);
  void TeleportBody(BodyState& b, const Vector3& p, const Quaternion& q);
  // Puts the rigid body at `pose` (a dynamic one also starts its next step's motion there).
  void PlaceBody(BodyState& b, const btTransform& pose);

  // Joints.
  JointState* CreateJoint(BallJoint& j);
  void DestroyJoint(JointState* j);
  // Puts every joint in force or out of it, as its bodies now are (before each step).
  void UpdateJoints();
  // Takes the constraints on this body out of the world (before it leaves it or dies).
  void DropJoints(const BodyState& b);
  void RemoveConstraint(JointState& j);

  // Step parts.
  void SyncIn();
  void SyncFollowers();
  void PlaceMoved(std::vector<Watch>& list);  // re-places the listed colliders whose transform moved
  void Maintain();
  void Step(float dt);
  void SyncOut();
  void CollectOverlaps();
  void Dispatch();

  void Forget(ColliderState* s);
  void Unwatch(ColliderState& s);
  void AddWatch(ColliderState& s);

  // Queries.
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask, bool hitTriggers,
               RaycastHit* closest, std::vector<RaycastHit>* all);
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, std::uint32_t mask,
                  bool hitTriggers, RaycastHit& hit);
  void Draw(PhysicsDebugDraw& draw) const;
};

// Exact ray tests in the collider's own frame; t in world units along a unit direction.
bool IntersectRay(const ColliderState& s, const btTransform& world, const btVector3& origin, const btVector3& dir,
                  float maxT, float& t, btVector3& normal);

}  // namespace host::physics_detail
