/*
 * Runs the simulation on Bullet and keeps it in line with the scene's transforms. A collider is
 * either the shape of a rigid body or has its own proxy in the broadphase. SyncIn carries outside
 * transform changes into Bullet, Step simulates and SyncOut writes moved bodies back, with change
 * stamps telling whether a transform moved since. CollectOverlaps compares contacts with the
 * previous set to form events, and Dispatch sends them to components. Switching colliders only
 * flags pair work for Maintain. Raycast searches a grid of static colliders and lists of the
 * others, while SphereCast uses Bullet's sweep.
 */
#include "bullet_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/core/log.h"
#include "host/physics/physics_debug_draw.h"
#include "host/physics/physics_world.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"

namespace host::physics_detail {

namespace {

constexpr float kMinExtent = 1e-4f;    // world units: shapes never shrink below this
constexpr float kMaxRayLength = 1e5f;  // world units: "unlimited" casts stop here
// Scale differences up to this, compared axis by axis, count as none, so rounding in a transform
// does not cause a shape to be rebuilt.
constexpr float kScaleEpsilon = 1e-6f;

// Null for a rigid body without an attached collider, because EnsureBody and DetachCollider clear
// its user pointer. Callers have to check.
ColliderState* StateOf(const btCollisionObject* o) { return static_cast<ColliderState*>(o->getUserPointer()); }
ColliderState* StateOf(const btBroadphaseProxy* p) {
  return StateOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

bool SameScale(const Vector3& a, const Vector3& b) {
  return std::fabs(a.x - b.x) <= kScaleEpsilon && std::fabs(a.y - b.y) <= kScaleEpsilon &&
         std::fabs(a.z - b.z) <= kScaleEpsilon;
}

// Layer 0 gives 1 and layer 3 gives 8. For layers 0 to 31 the result is never 0, which leaves
// group 0 free to mark a collider that is switched off.
int LayerGroup(const ColliderState& s) {
  return static_cast<int>(1U << static_cast<std::uint32_t>(s.gameObject->layer()));
}

// Live: switched on and present in the simulation.
bool Live(const ColliderState& s) { return s.enabled && (s.body != nullptr ? s.body->inWorld : s.inBroadphase); }

// Looks only at the collider's own body: one that merely follows a body above it is not dynamic
// here, even if that body is.
bool IsDynamic(const ColliderState& s) { return s.body != nullptr && !s.body->rigidbody->isKinematic(); }

// Bullet's drag is a fraction lost per second; ours is the reciprocal-linear kind
// (v /= 1 + drag * dt per step). Matched for the step length in use.
float DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  // Bullet multiplies velocity by (1 - damping)^dt, so the damping is solved from (1 - damping)^dt
  // = 1 / (1 + drag * dt). With drag 1 and dt 0.02, 1.02^-50 is about 0.372 and the damping about
  // 0.628. The result holds for one dt only, which is why Step refreshes the bodies when the step
  // length changes.
  return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// Returning true makes Bullet's pair cache remove the pair. This drops pairs the filter would no
// longer admit, since the cache asks the filter when a pair is added and not afterwards.
struct RemoveFiltered final : btOverlapCallback {
  explicit RemoveFiltered(const OverlapFilter& f) : filter(f) {}
  bool processOverlap(btBroadphasePair& pair) override {
    if (filter.needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1)) return false;
    // Whatever rested on the removed partner must fall again.
    static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject)->activate();
    static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)->activate();
    return true;
  }
  const OverlapFilter& filter;
};

// Offers the cache a pair of self with each proxy the box test reports. The cache asks the overlap
// filter first, so a refused pair is not added.
struct AddPairs final : btBroadphaseAabbCallback {
  AddPairs(btBroadphaseProxy* s, btOverlappingPairCache* c) : self(s), cache(c) {}
  bool process(const btBroadphaseProxy* p) override {
    if (p != self) cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(p));
    return true;
  }
  btBroadphaseProxy* self;
  btOverlappingPairCache* cache;
};

}  // namespace

btCollisionObject* ColliderState::Object() { return body != nullptr ? body->rigid.get() : &object; }
// Null means no body carries the collider. Colliders that return the same body are parts of one
// object, and the overlap filter keeps them from pairing.
Rigidbody* ColliderState::OwningBody() const { return body != nullptr ? body->rigidbody : ownerBody; }

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (p0->m_collisionFilterGroup == 0 || p1->m_collisionFilterGroup == 0) return false;
  // The static bit in both masks means two static colliders, which never pair. It is read here as
  // a flag: PlaceCollider gives static colliders mask -1, with the bit set, and bodies and
  // followers have it cleared.
  if ((p0->m_collisionFilterMask & p1->m_collisionFilterMask & kStaticBit) != 0) return false;
  const ColliderState* a = StateOf(p0);
  const ColliderState* b = StateOf(p1);
  if (a == nullptr || b == nullptr) return false;
  const Rigidbody* ra = a->OwningBody();
  if (ra != nullptr && ra == b->OwningBody()) return false;
  return engine_.Collides(a->gameObject->layer(), b->gameObject->layer());
}

Engine::Engine() {
  // All bits set: at first each layer collides with each other layer.
  layerRows.fill(0xFFFFFFFFU);
  // Bullet then refreshes the bounds of active objects only, so code that moves a body by hand has
  // to call updateSingleAabb itself, as PlaceBody does.
  dynamics.setForceUpdateAllAabbs(false);
  dynamics.setGravity(ToBt(gravity));
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  watched.reserve(1024);
  followers.reserve(16);
  previous.reserve(64);
  current.reserve(64);
  exits.reserve(64);
  events.reserve(128);
  largeStatics.reserve(16);
}

Engine::~Engine() {
  // Constraints refer to their bodies and so go first. Bodies and proxies are then taken out while
  // the world and the dispatcher still exist to clean up their pairs.
  for (auto& j : joints) RemoveConstraint(*j);
  for (auto& b : bodies) {
    if (b->inWorld) dynamics.removeRigidBody(b->rigid.get());
  }
  for (auto& c : colliders) {
    if (c->inBroadphase) broadphase.destroyProxy(c->object.getBroadphaseHandle(), &dispatcher);
  }
}

// ---- colliders ----

ColliderState* Engine::CreateCollider(Collider& c) {
  auto owned = std::make_unique<ColliderState>();
  ColliderState* s = owned.get();
  s->collider = &c;
  s->gameObject = &c.gameObject();
  s->transform = &c.transform();
  s->trigger = c.isTrigger();
  s->object.setUserPointer(s);
  s->object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              (s->trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  s->index = static_cast<int>(colliders.size());
  colliders.push_back(std::move(owned));
  // State and shape have to exist before the body is looked up: EnsureBody finds colliders through
  // their state, and AttachCollider puts the shape into the body's compound.
  c.SetState(s);
  RebuildShape(*s);

  Rigidbody* own = c.GetComponent<Rigidbody>();
  if (own == nullptr) {
    // The nearest body above wins. The collider keeps a proxy of its own and is moved along as a
    // follower; with no body above it, ownerBody stays null and it is static.
    for (Transform* p = s->transform->parent(); p != nullptr; p = p->parent()) {
      if (auto* rb = p->gameObject().GetComponent<Rigidbody>()) {
        s->ownerBody = rb;
        break;
      }
    }
  } else {
    BodyState* b = EnsureBody(*own);
    if (b->collider == nullptr) {
      AttachCollider(*b, *s);
    } else {
      s->ownerBody = own;  // a second collider on a body's object moves with it
    }
  }
  return s;
}

void Engine::DestroyCollider(ColliderState* s) {
  // The pair lists, ray grid, body, watch list and broadphase all hold raw pointers to the state,
  // so each lets go of it before the slot is freed below.
  Forget(s);
  GridRemove(*s);
  if (s->body != nullptr) DetachCollider(*s);
  Unwatch(*s);
  RemoveProxy(*s);
  s->collider->SetState(nullptr);
  const int i = s->index;
  // Swap and pop: the last collider takes over the freed slot and its index, so the order of the
  // list is not kept.
  colliders[i] = std::move(colliders.back());
  colliders[i]->index = i;
  colliders.pop_back();
}

void Engine::SetColliderEnabled(ColliderState& s, bool on) {
  if (s.enabled == on) return;
  s.enabled = on;
  if (s.body != nullptr) {
    if (on) s.serial = nextSerial++;
    UpdateBodyGroup(*s.body);
    return;
  }
  if (on) {
    // A new serial makes a collider that was switched off and on count as a new one: its pairs get
    // new keys, so the next contact is an Enter and not a Stay.
    s.serial = nextSerial++;
    // A disabled collider is not watched and may have moved meanwhile, so it is placed again if
    // its stamp is out of date. This comes before AddWatch, which copies the stamp.
    if (!s.inBroadphase || s.stamp != s.transform->changeStamp()) {
      PlaceCollider(s);
    }
    s.object.getBroadphaseHandle()->m_collisionFilterGroup = LayerGroup(s);
    AddWatch(s);
    repairPending = true;
  } else {
    // The proxy stays in the broadphase with group 0, so switching back on needs no new proxy.
    // Pairs it already has last until Maintain removes them.
    if (s.inBroadphase) s.object.getBroadphaseHandle()->m_collisionFilterGroup = 0;
    Unwatch(s);
    cleanupPending = true;
  }
}

void Engine::SetColliderTrigger(ColliderState& s, bool trigger) {
  s.trigger = trigger;
  btCollisionObject* o = s.Object();
  int flags = o->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // Bullet still builds manifolds for such an object, and trigger events are read from those, but
  // the solver does not push anything apart.
  if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  o->activate();
}

void Engine::RebuildShape(ColliderState& s) {
  const Collider& c = *s.collider;
  const Vector3 raw = s.transform->lossyScale();
  const Vector3 sc{std::fabs(raw.x), std::fabs(raw.y), std::fabs(raw.z)};
  // Stored before PlaceCollider is called below. That method rebuilds the shape when this value
  // differs from the transform's scale, so a late store would make the two call each other without
  // end.
  s.scale = raw;
  const Vector3 center = c.center();
  // The centre keeps the sign of the scale while sizes use its absolute value. A centre of (1, 0,
  // 0) under scale (-2, 1, 1) lands at (-2, 0, 0), so a mirrored object has its collider on the
  // mirrored side.
  s.centerOffset =
      btTransform(btQuaternion::getIdentity(), btVector3(center.x * raw.x, center.y * raw.y, center.z * raw.z));

  std::unique_ptr<btCollisionShape> shape;
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    const Vector3 sz = box->size();
    s.kind = ShapeKind::Box;
    // A size of 3 under scale 2 gives a half extent of 3. The floor keeps a flat or zero-sized box
    // from losing its volume altogether.
    s.halfExtents = btVector3(std::max(std::fabs(sz.x) * 0.5f * sc.x, kMinExtent),
                              std::max(std::fabs(sz.y) * 0.5f * sc.y, kMinExtent),
                              std::max(std::fabs(sz.z) * 0.5f * sc.z, kMinExtent));
    auto b = std::make_unique<btBoxShape>(s.halfExtents);
    b->setMargin(0);  // sharp edges: contacts and ray hits on the true box
    shape = std::move(b);
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    s.kind = ShapeKind::Sphere;
    // A sphere cannot stretch, so the largest axis counts: radius 0.5 under scale (1, 3, 2)
    // becomes 1.5.
    s.radius = std::max(std::fabs(sphere->radius()) * std::max({sc.x, sc.y, sc.z}), kMinExtent);
    shape = std::make_unique<btSphereShape>(s.radius);
  } else if (const auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
    s.kind = ShapeKind::Capsule;
    s.axis = static_cast<int>(cap->direction());
    const float axial = s.axis == 0 ? sc.x : (s.axis == 1 ? sc.y : sc.z);
    const float radial =
        s.axis == 0 ? std::max(sc.y, sc.z) : (s.axis == 1 ? std::max(sc.x, sc.z) : std::max(sc.x, sc.y));
    s.radius = std::max(std::fabs(cap->radius()) * radial, kMinExtent);
    // Total height is at least one diameter. Along y, height 2 and radius 0.5 under scale (1, 1.5,
    // 1) give total 3 and halfHeight 1; under (4, 1.5, 1) the radius is 2, the total is raised to
    // 4 and halfHeight is 0, a plain sphere. halfHeight runs from the middle to a cap's centre,
    // and twice that is the height Bullet's capsules take.
    const float total = std::max(std::fabs(cap->height()) * axial, 2 * s.radius);
    s.halfHeight = total * 0.5f - s.radius;
    if (s.axis == 0) {
      shape = std::make_unique<btCapsuleShapeX>(s.radius, 2 * s.halfHeight);
    } else if (s.axis == 1) {
      shape = std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfHeight);
    } else {
      shape = std::make_unique<btCapsuleShapeZ>(s.radius, 2 * s.halfHeight);
    }
  } else {
    Log::Error("physics.shape: {} has a collider of an unknown kind", s.gameObject->name());
    s.kind = ShapeKind::Sphere;
    s.radius = kMinExtent;
    shape = std::make_unique<btSphereShape>(s.radius);
  }

  if (s.body != nullptr) {
    BodyState& b = *s.body;
    // The compound points at the old shape, which the assignment below frees, so it is removed
    // first. ChooseBodyShape then has to follow, because the body may have been using the old
    // shape directly.
    if (s.shape) b.compound.removeChildShape(s.shape.get());
    s.shape = std::move(shape);
    b.compound.addChildShape(s.centerOffset, s.shape.get());
    ChooseBodyShape(b);
    UpdateBodyMass(b);
    if (b.inWorld) {
      dynamics.updateSingleAabb(b.rigid.get());
      // Cached pairs hold collision algorithms picked for the old shape, so they are thrown away
      // and Maintain finds them anew.
      DropPairs(b.rigid->getBroadphaseHandle());
      repairPending = true;
    }
    return;
  }
  s.shape = std::move(shape);
  s.object.setCollisionShape(s.shape.get());
  if (s.inBroadphase) {
    DropPairs(s.object.getBroadphaseHandle());
    repairPending = true;
    s.stamp = ~0ULL;
    PlaceCollider(s);
  }
}

void Engine::PlaceCollider(ColliderState& s) {
  const Transform& t = *s.transform;
  if (!SameScale(t.lossyScale(), s.scale)) RebuildShape(s);  // places it too when in the broadphase
  const btTransform pose(ToBt(t.rotation()), ToBt(t.position()));
  const btTransform world = pose * s.centerOffset;
  s.object.setWorldTransform(world);
  btVector3 mn;
  btVector3 mx;
  s.shape->getAabb(world, mn, mx);
  const btVector3 slop(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  // Grown on each side by Bullet's contact threshold, as Bullet does for the objects it updates
  // itself. These colliders are registered straight with the broadphase, so the margin has to be
  // added here.
  mn -= slop;
  mx += slop;
  if (!s.inBroadphase) {
    // A disabled collider may be placed too: group 0 keeps it out of new pairs until
    // SetColliderEnabled gives it its layer's group.
    const int group = s.enabled ? LayerGroup(s) : 0;
    const int mask = s.IsStatic() ? -1 : ~kStaticBit;
    btBroadphaseProxy* proxy =
        broadphase.createProxy(mn, mx, s.shape->getShapeType(), &s.object, group, mask, &dispatcher);
    s.object.setBroadphaseHandle(proxy);
    s.inBroadphase = true;
  } else {
    broadphase.setAabb(s.object.getBroadphaseHandle(), mn, mx, &dispatcher);
  }
  s.stamp = t.changeStamp();
  // The cells depend on the bounds, so the collider is filed again after each move. Disabled
  // static colliders are filed as well, and RayQuery::Candidate passes over them.
  GridRemove(s);
  if (s.IsStatic()) GridInsert(s);
}

namespace {
constexpr float kGridCell = 2.0f;  // world units
constexpr int kGridMaxSpan = 4;    // cells per axis; larger colliders go to the large list
constexpr int kGridLimit = 1 << 20;

// Rounds down, so 5 falls in cell 2 and -0.5 in cell -1. The clamp comes before the cast because
// converting a float outside int's range is undefined.
int GridCoord(float v) {
  return static_cast<int>(
      std::clamp(std::floor(v / kGridCell), -static_cast<float>(kGridLimit - 1), static_cast<float>(kGridLimit - 1)));
}
// Packs three coordinates into 21 bits each. Adding kGridLimit, 2^20, makes the clamped range 1 to
// 2^21 - 1, so no coordinate is negative or spills into its neighbour's bits.
std::uint64_t GridKey(int x, int y, int z) {
  const auto u = [](int v) { return static_cast<std::uint64_t>(v + kGridLimit); };
  return (u(x) << 42U) | (u(y) << 21U) | u(z);
}
}  // namespace

void Engine::GridInsert(ColliderState& s) {
  btVector3 mn;
  btVector3 mx;
  s.shape->getAabb(s.object.getWorldTransform(), mn, mx);
  constexpr float kPad = 1e-4f;  // rays grazing a face still find it
  GridEntry e{{mn.x() - kPad, mn.y() - kPad, mn.z() - kPad}, {mx.x() + kPad, mx.y() + kPad, mx.z() + kPad}, &s};
  bool large = false;
  for (int i = 0; i < 3; ++i) {
    s.gridLo[i] = GridCoord(e.lo[i]);
    s.gridHi[i] = GridCoord(e.hi[i]);
    // Cells 0 to 3 still go into the grid, while 0 to 4 is a difference of 4 and makes the
    // collider large. A filed collider thus takes at most 4 × 4 × 4 = 64 cells.
    large = large || s.gridHi[i] - s.gridLo[i] >= kGridMaxSpan;
  }
  s.inGrid = true;
  if (large) {
    s.largeIndex = static_cast<int>(largeStatics.size());
    largeStatics.push_back(&s);
    return;
  }
  for (int x = s.gridLo[0]; x <= s.gridHi[0]; ++x) {
    for (int y = s.gridLo[1]; y <= s.gridHi[1]; ++y) {
      for (int z = s.gridLo[2]; z <= s.gridHi[2]; ++z) grid[GridKey(x, y, z)].push_back(e);
    }
  }
  // A minimum above the maximum means nothing has been filed yet. The range only grows, as
  // GridRemove does not shrink it, and large colliders do not widen it.
  const bool empty = gridMin[0] > gridMax[0];
  for (int i = 0; i < 3; ++i) {
    gridMin[i] = empty ? s.gridLo[i] : std::min(gridMin[i], s.gridLo[i]);
    gridMax[i] = empty ? s.gridHi[i] : std::max(gridMax[i], s.gridHi[i]);
  }
}

void Engine::GridRemove(ColliderState& s) {
  if (!s.inGrid) return;
  s.inGrid = false;
  if (s.largeIndex >= 0) {
    const auto i = static_cast<std::size_t>(s.largeIndex);
    largeStatics[i] = largeStatics.back();
    largeStatics[i]->largeIndex = static_cast<int>(i);
    largeStatics.pop_back();
    // Reset after the swap, because if s was the last entry the swap has just given it its index
    // again.
    s.largeIndex = -1;
    return;
  }
  // Walks the cells recorded at insertion and not those of the present bounds, so removal works
  // after the shape or pose has changed.
  for (int x = s.gridLo[0]; x <= s.gridHi[0]; ++x) {
    for (int y = s.gridLo[1]; y <= s.gridHi[1]; ++y) {
      for (int z = s.gridLo[2]; z <= s.gridHi[2]; ++z) {
        auto it = grid.find(GridKey(x, y, z));
        if (it == grid.end()) continue;
        auto& bucket = it->second;
        for (std::size_t k = 0; k < bucket.size(); ++k) {
          if (bucket[k].state == &s) {
            bucket[k] = bucket.back();
            bucket.pop_back();
            break;
          }
        }
      }
    }
  }
}

void Engine::AddWatch(ColliderState& s) {
  if (s.watchIndex >= 0) return;
  // Static colliders and those that move with a body are kept in separate lists, because followers
  // have to be placed again after each step and static ones only when something moves them.
  auto& list = s.IsStatic() ? watched : followers;
  s.watchIndex = static_cast<int>(list.size());
  list.push_back({s.transform, s.stamp, &s});
}

void Engine::Unwatch(ColliderState& s) {
  if (s.watchIndex < 0) return;
  // The list is picked by the collider's present kind, so call this before ownerBody or body
  // changes. Otherwise the index would be applied to the wrong list.
  auto& list = s.IsStatic() ? watched : followers;
  const auto i = static_cast<std::size_t>(s.watchIndex);
  list[i] = list.back();
  list[i].state->watchIndex = static_cast<int>(i);
  list.pop_back();
  s.watchIndex = -1;
}

void Engine::RemoveProxy(ColliderState& s) {
  if (!s.inBroadphase) return;
  broadphase.destroyProxy(s.object.getBroadphaseHandle(), &dispatcher);
  s.object.setBroadphaseHandle(nullptr);
  s.inBroadphase = false;
}

void Engine::DropPairs(btBroadphaseProxy* proxy) {
  broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
}

void Engine::Forget(ColliderState* s) {
  // Entries are blanked and not erased: CollectOverlaps relies on the key order of the previous
  // list, and Dispatch uses positions in both lists while hooks are running.
  for (auto& o : previous) {
    if (o.a == s || o.b == s) o.a = o.b = nullptr;
  }
  for (auto& o : exits) {
    if (o.a == s || o.b == s) o.a = o.b = nullptr;
  }
}

// ---- bodies ----

BodyState* Engine::EnsureBody(Rigidbody& rb) {
  if (rb.state() != nullptr) return rb.state();
  auto owned = std::make_unique<BodyState>();
  BodyState* b = owned.get();
  b->rigidbody = &rb;
  b->transform = &rb.transform();
  // Bullet treats mass 0 as static, hence the floor.
  btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass(), 1e-6f), nullptr, &b->compound);
  b->rigid = std::make_unique<btRigidBody>(info);
  b->rigid->setUserPointer(nullptr);
  // Keeps Bullet from overwriting the body's gravity with the world's when it is added, so the
  // value set by UpdateBodyFlags, which may be zero, holds.
  b->rigid->setFlags(b->rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b->rigid->setWorldTransform(btTransform(ToBt(b->transform->rotation()), ToBt(b->transform->position())));
  b->index = static_cast<int>(bodies.size());
  bodies.push_back(std::move(owned));
  rb.SetState(b);
  // One collider becomes the body's own shape. It is attached before AdoptStaticColliders runs,
  // which makes the object's other colliders followers.
  for (Collider* c : rb.gameObject().GetComponents<Collider>()) {
    if (c->state() != nullptr && c->state()->body == nullptr) {
      AttachCollider(*b, *c->state());
      break;
    }
  }
  AdoptStaticColliders(rb);
  UpdateBodyFlags(*b);
  return b;
}

// A body added after colliders under it: its object's further colliders and its descendants'
// static ones now move with it (as if they had been made after the body), so they never pair
// with the body itself and stop counting as static.
void Engine::AdoptStaticColliders(Rigidbody& rb) {
  const Transform& top = rb.transform();
  for (auto& owned : colliders) {
    ColliderState& c = *owned;
    if (!c.IsStatic()) continue;
    bool under = false;
    for (const Transform* t = c.transform; t != nullptr && !under; t = t->parent()) under = t == &top;
    if (!under) continue;
    // Taken off the static list and out of the ray grid while it still counts as static; the new
    // owner is set after that and AddWatch then files it as a follower.
    Unwatch(c);
    GridRemove(c);
    c.ownerBody = &rb;
    if (c.inBroadphase) c.object.getBroadphaseHandle()->m_collisionFilterMask = ~kStaticBit;
    if (c.enabled) AddWatch(c);
    cleanupPending = true;
    repairPending = true;
  }
}

void Engine::DestroyBody(BodyState* b) {
  DropJoints(*b);
  ColliderState* c = b->collider;
  SetBodyInWorld(*b, false);
  if (c != nullptr) {
    DetachCollider(*c);
    // The collider stays, as a static one, unless its object goes too.
    if (c->enabled && !c->gameObject->world().IsDestroying(*c->gameObject) && !c->gameObject->isPendingDestroy()) {
      // SetColliderEnabled ignores a call that changes nothing, so the flag is cleared first.
      // Switching on then creates a proxy, since AttachCollider had removed the old one, and gives
      // a new serial.
      c->enabled = false;
      SetColliderEnabled(*c, true);
    }
  }
  for (auto& s : colliders) {
    if (s->ownerBody == b->rigidbody) {
      // Unwatch needs the old owner to find the follower list. With the owner cleared,
      // PlaceCollider and AddWatch treat the collider as static.
      Unwatch(*s);
      s->ownerBody = nullptr;
      if (s->inBroadphase) {
        // Static now: it must stop pairing with other static colliders.
        s->object.getBroadphaseHandle()->m_collisionFilterMask = -1;
        cleanupPending = true;
        PlaceCollider(*s);  // files it in the ray grid as a static one
      }
      if (s->enabled) AddWatch(*s);
    }
  }
  b->rigidbody->SetState(nullptr);
  const int i = b->index;
  bodies[i] = std::move(bodies.back());
  bodies[i]->index = i;
  bodies.pop_back();
}

void Engine::SetBodyInWorld(BodyState& b, bool on) {
  if (b.inWorld == on) return;
  btRigidBody* r = b.rigid.get();
  if (on) {
    const btTransform pose(ToBt(b.transform->rotation()), ToBt(b.transform->position()));
    r->setWorldTransform(pose);
    r->setInterpolationWorldTransform(pose);
    AddToDynamics(b);
    UpdateBodyFlags(b);
    // Records the pose just copied, so the next SyncIn does not take it for an outside move.
    b.stamp = b.transform->changeStamp();
    if (b.collider != nullptr) b.collider->serial = nextSerial++;
    b.inWorld = true;
  } else {
    // A constraint must not stay in the world when one of its bodies leaves; UpdateJoints builds
    // it again once both are back.
    DropJoints(b);
    dynamics.removeRigidBody(r);
    b.inWorld = false;
  }
}

void Engine::AddToDynamics(BodyState& b) {
  const bool collides = b.collider != nullptr && b.collider->enabled;
  // A body without an enabled collider enters with group 0, so it moves but pairs with nothing.
  // Clearing the static bit in the mask lets it meet static colliders.
  dynamics.addRigidBody(b.rigid.get(), collides ? LayerGroup(*b.collider) : 0, ~kStaticBit);
}

void Engine::AttachCollider(BodyState& b, ColliderState& s) {
  // The collider gives up everything it had as a separate object, its pairs, watch entry, grid
  // cells and proxy, before body is set, because Unwatch still needs its old kind.
  Forget(&s);
  Unwatch(s);
  GridRemove(s);
  RemoveProxy(s);
  s.body = &b;
  s.ownerBody = nullptr;
  b.collider = &s;
  b.compound.addChildShape(s.centerOffset, s.shape.get());
  ChooseBodyShape(b);
  b.rigid->setUserPointer(&s);
  s.serial = nextSerial++;
  UpdateBodyFlags(b);
  if (b.inWorld) {
    dynamics.updateSingleAabb(b.rigid.get());
    DropPairs(b.rigid->getBroadphaseHandle());
  }
  UpdateBodyGroup(b);
}

void Engine::DetachCollider(ColliderState& s) {
  BodyState& b = *s.body;
  Forget(&s);
  b.compound.removeChildShape(s.shape.get());
  b.collider = nullptr;
  ChooseBodyShape(b);
  b.rigid->setUserPointer(nullptr);
  s.body = nullptr;
  UpdateBodyGroup(b);
  if (b.inWorld) DropPairs(b.rigid->getBroadphaseHandle());
  UpdateBodyMass(b);
  // While attached, a trigger change was written to the body's object, so the collider's own
  // object takes its flags from s.trigger again.
  s.object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
}

void Engine::ChooseBodyShape(BodyState& b) {
  // A centred shape is the body's shape itself (no compound: cheaper pairs, no per-pair
  // allocation); an offset one sits in the body's compound.
  const bool direct = b.collider != nullptr && b.collider->centerOffset.getOrigin().length2() == 0;
  btCollisionShape* shape = direct ? b.collider->shape.get() : static_cast<btCollisionShape*>(&b.compound);
  if (b.rigid->getCollisionShape() != shape) b.rigid->setCollisionShape(shape);
}

void Engine::UpdateBodyGroup(BodyState& b) {
  btBroadphaseProxy* proxy = b.rigid->getBroadphaseHandle();
  // A body outside the world has no proxy; AddToDynamics works out its group when it goes in.
  if (proxy == nullptr) return;
  const bool on = b.collider != nullptr && b.collider->enabled;
  proxy->m_collisionFilterGroup = on ? LayerGroup(*b.collider) : 0;
  if (on) {
    repairPending = true;
  } else {
    cleanupPending = true;
  }
}

void Engine::UpdateBodyMass(BodyState& b) {
  const Rigidbody& rb = *b.rigidbody;
  btRigidBody* r = b.rigid.get();
  if (rb.isKinematic()) {
    r->setMassProps(0, btVector3(0, 0, 0));
  } else {
    const float m = std::max(rb.mass(), 1e-6f);
    btVector3 inertia(0, 0, 0);
    // Without a collider the inertia stays zero, which Bullet turns into a zero inverse: the body
    // moves, but torque does not turn it.
    if (b.collider != nullptr) r->getCollisionShape()->calculateLocalInertia(m, inertia);
    r->setMassProps(m, inertia);
  }
  // Mass 0 marks a Bullet object static; ours stay bodies (kinematic ones included).
  r->setCollisionFlags(r->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
  r->updateInertiaTensor();
}

void Engine::UpdateBodyFlags(BodyState& b) {
  const Rigidbody& rb = *b.rigidbody;
  btRigidBody* r = b.rigid.get();
  UpdateBodyMass(b);
  int flags =
      r->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 btCollisionObject::CF_STATIC_OBJECT);
  if (rb.isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.collider != nullptr && b.collider->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (b.collider == nullptr) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  r->setCollisionFlags(flags);
  if (rb.isKinematic()) {
    r->setLinearVelocity(btVector3(0, 0, 0));
    r->setAngularVelocity(btVector3(0, 0, 0));
    // A kinematic body is kept awake. Bullet's ordinary setActivationState cannot leave this
    // state, so the branch for dynamic bodies uses forceActivationState to let them sleep again.
    r->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    if (r->getActivationState() == DISABLE_DEACTIVATION) r->forceActivationState(ACTIVE_TAG);
    r->activate(true);
  }
  r->setGravity(rb.useGravity() && !rb.isKinematic() ? ToBt(gravity) : btVector3(0, 0, 0));
  r->setDamping(DampingFor(rb.drag(), lastStep), DampingFor(rb.angularDrag(), lastStep));
  const auto c = rb.constraints();
  // A factor of 0 cancels forces and impulses along that axis: with only FreezePositionY set the
  // factor is (1, 0, 1).
  r->setLinearFactor(btVector3(HasAny(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                               HasAny(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                               HasAny(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
  r->setAngularFactor(btVector3(HasAny(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                HasAny(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                HasAny(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
}

void Engine::TeleportBody(BodyState& b, const Vector3& p, const Quaternion& q) {
  PlaceBody(b, btTransform(ToBt(q), ToBt(p)));
  b.transform->SetPositionAndRotation(p, q);
  // Taken after the transform was written, or the next SyncIn would see this write as an outside
  // move and place the body twice.
  b.stamp = b.transform->changeStamp();
  SyncFollowers();
}

void Engine::PlaceBody(BodyState& b, const btTransform& pose) {
  btRigidBody* r = b.rigid.get();
  r->setWorldTransform(pose);
  if (!b.rigidbody->isKinematic()) {
    // Bullet derives a kinematic body's velocity from the distance between its interpolation pose
    // and its new pose, so for those the old one is left alone. A dynamic body gets both, so that
    // the jump is not taken for motion.
    r->setInterpolationWorldTransform(pose);
    r->activate(true);
  }
  if (b.inWorld) dynamics.updateSingleAabb(r);
}

// ---- the step ----

void Engine::SyncIn() {
  for (auto& owned : bodies) {
    BodyState& b = *owned;
    // An equal stamp means nobody has written the transform since physics last read or wrote it,
    // so Bullet's pose is current.
    if (!b.inWorld || b.transform->changeStamp() == b.stamp) continue;
    if (b.collider != nullptr && !SameScale(b.transform->lossyScale(), b.collider->scale)) RebuildShape(*b.collider);
    PlaceBody(b, btTransform(ToBt(b.transform->rotation()), ToBt(b.transform->position())));
    b.stamp = b.transform->changeStamp();
  }
  PlaceMoved(watched);
  SyncFollowers();
}

void Engine::SyncFollowers() { PlaceMoved(followers); }

void Engine::PlaceMoved(std::vector<Watch>& list) {
  for (auto& w : list) {
    if (w.transform->changeStamp() != w.stamp) {
      PlaceCollider(*w.state);
      // PlaceCollider has stored the new stamp in the state; the copy here keeps the entry from
      // being placed again on the next pass.
      w.stamp = w.state->stamp;
    }
  }
}

void Engine::Maintain() {
  btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
  // Removal runs before repair, so the pairs added below are not walked and filtered again in the
  // same call.
  if (cleanupPending) {
    cleanupPending = false;
    RemoveFiltered remove(filter);
    cache->processAllOverlappingPairs(&remove, &dispatcher);
  }
  if (repairPending) {
    repairPending = false;
    auto repair = [&](btBroadphaseProxy* proxy) {
      if (proxy == nullptr || proxy->m_collisionFilterGroup == 0) return;
      AddPairs add(proxy, cache);
      broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, add);
    };
    // Starting from bodies and followers is enough even when a static collider changed, because
    // two static ones never pair: the new partner is found from the moving side.
    for (auto& b : bodies) {
      if (b->inWorld) repair(b->rigid->getBroadphaseHandle());
    }
    for (auto& w : followers) repair(w.state->object.getBroadphaseHandle());
  }
}

void Engine::Step(float dt) {
  if (dt != lastStep && dt > 0) {
    lastStep = dt;
    // The damping set there is worked out for one step length, so it is renewed when that changes.
    // This also wakes the bodies.
    for (auto& b : bodies) UpdateBodyFlags(*b);
  }
  if (!joints.empty()) UpdateJoints();
  // With 0 substeps Bullet takes a single step of exactly dt and does not split or interpolate it.
  dynamics.stepSimulation(dt, 0, dt);
}

void Engine::SyncOut() {
  for (auto& owned : bodies) {
    BodyState& b = *owned;
    // Kinematic bodies take their pose from the transform, and a sleeping body has not moved, so
    // neither is written back.
    if (!b.inWorld || b.rigidbody->isKinematic() || !b.rigid->isActive()) continue;
    const btTransform& t = b.rigid->getWorldTransform();
    b.transform->SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    b.stamp = b.transform->changeStamp();
  }
  // Writing the bodies' transforms has moved the colliders below them, whose proxies are now
  // brought along.
  SyncFollowers();
}

void Engine::CollectOverlaps() {
  current.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    ColliderState* a = StateOf(m->getBody0());
    ColliderState* b = StateOf(m->getBody1());
    if (a == nullptr || b == nullptr || !Live(*a) || !Live(*b)) continue;
    const bool trigger = a->trigger || b->trigger;
    if (trigger) {
      bool touching = false;
      // Bullet keeps points that are still slightly apart, up to its contact threshold. A trigger
      // counts only when some point has distance 0 or less.
      for (int p = 0; p < n && !touching; ++p) touching = m->getContactPoint(p).getDistance() <= 0;
      if (!touching) continue;
    } else if (!IsDynamic(*a) && !IsDynamic(*b)) {
      continue;  // kinematic or moving-with-a-body parts against static: no contact events
    }
    // Ordering the two sides by serial gives a pair the same key whichever way round Bullet lists
    // it.
    const bool swap = a->serial > b->serial;
    Overlap o;
    o.a = swap ? b : a;
    o.b = swap ? a : b;
    o.trigger = trigger;
    // The trigger flag is bit 63, the lower serial sits in bits 32 to 62 and the higher one in
    // bits 0 to 31. A contact of serials 3 and 5 has key 3 × 2^32 + 5. Contacts sort before
    // triggers, and older colliders before newer.
    o.key = (static_cast<std::uint64_t>(trigger) << 63U) | (static_cast<std::uint64_t>(o.a->serial) << 32U) |
            static_cast<std::uint64_t>(o.b->serial);
    if (!trigger) {
      o.contactCount = std::min(n, Collision::kMaxContacts);
      for (int p = 0; p < o.contactCount; ++p) {
        const btManifoldPoint& pt = m->getContactPoint(p);
        // Bullet's normal points from body 1 towards body 0; ours from o.b towards o.a.
        const btVector3 normal = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
        // Bullet gives one point on each surface; this picks the one on o.b's surface, whichever
        // side that was in the manifold.
        const btVector3 onB = swap ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB();
        o.contacts[p] = ContactPoint{FromBt(onB), FromBt(normal), pt.getDistance()};
      }
    }
    current.push_back(o);
  }
  std::sort(current.begin(), current.end(), [](const Overlap& x, const Overlap& y) { return x.key < y.key; });
  // Several manifolds of one pair (compound shapes) are one overlap.
  current.erase(
      std::unique(current.begin(), current.end(), [](const Overlap& x, const Overlap& y) { return x.key == y.key; }),
      current.end());

  events.clear();
  exits.clear();
  triggerOverlaps = 0;
  contacts = 0;
  std::size_t p = 0;
  auto exitIfLive = [&](const Overlap& o) {
    if (o.a == nullptr || !Live(*o.a) || !Live(*o.b)) return;  // switched off or gone: no exit
    // A changed serial means the collider was switched off and on or attached anew since, so the
    // old pair ends without an exit.
    if (o.a->serial != ((o.key >> 32U) & 0x7FFFFFFFU) || o.b->serial != (o.key & 0xFFFFFFFFU)) return;
    events.push_back({Event::Exit, exits.size()});
    exits.push_back(o);
    exits.back().contactCount = 0;
  };
  // Both lists are sorted by key, so one pass merges them. With previous keys 2 and 5 and current
  // keys 5 and 7, key 2 exits, 5 stays and 7 enters.
  for (std::size_t c = 0; c < current.size(); ++c) {
    while (p < previous.size() && previous[p].key < current[c].key) exitIfLive(previous[p++]);
    const bool stays = p < previous.size() && previous[p].key == current[c].key && previous[p].a != nullptr;
    if (p < previous.size() && previous[p].key == current[c].key) ++p;
    events.push_back({stays ? Event::Stay : Event::Enter, c});
    if (current[c].trigger) {
      ++triggerOverlaps;
    } else {
      ++contacts;
    }
  }
  while (p < previous.size()) exitIfLive(previous[p++]);
  // From here on this step's pairs are in previous, which is where Dispatch looks up Enter and
  // Stay events; exits have a list of their own.
  std::swap(previous, current);
}

namespace {

// Calls `hook` on every awoken component of `go`. A hook may destroy either side of the pair, even
// at once (Forget then clears the pair): the walk stops there, before it touches a freed object.
template <class Hook>
void SendToComponents(GameObject& go, const Overlap& pair, Hook hook) {
  // Goes by index and reads the size afresh each time, because a hook may add components and move
  // the vector's storage.
  for (std::size_t i = 0; pair.a != nullptr && i < go.components().size(); ++i) {
    Component* c = go.components()[i].get();
    if (!c->hasAwoken() || c->isPendingDestroy()) continue;
    hook(*c);
  }
}

// The hooks of each event kind, indexed by Engine::Event::Kind (Enter, Stay, Exit).
constexpr void (Component::*kTriggerHooks[])(Collider&) = {&Component::OnTriggerEnter, &Component::OnTriggerStay,
                                                           &Component::OnTriggerExit};
constexpr void (Component::*kCollisionHooks[])(const Collision&) = {
    &Component::OnCollisionEnter, &Component::OnCollisionStay, &Component::OnCollisionExit};

void SendTrigger(GameObject& go, const Overlap& pair, Engine::Event::Kind kind, Collider& other) {
  SendToComponents(go, pair, [&](Component& c) { (c.*kTriggerHooks[kind])(other); });
}

void SendCollision(GameObject& go, const Overlap& pair, Engine::Event::Kind kind, const Collision& record) {
  SendToComponents(go, pair, [&](Component& c) { (c.*kCollisionHooks[kind])(record); });
}

Vector3 VelocityOf(const ColliderState& s) {
  return s.body != nullptr ? FromBt(s.body->rigid->getLinearVelocity()) : Vector3::Zero();
}

}  // namespace

void Engine::Dispatch() {
  for (std::size_t e = 0; e < events.size(); ++e) {
    const Event ev = events[e];
    const Overlap& o = ev.kind == Event::Exit ? exits[ev.overlap] : previous[ev.overlap];
    if (o.a == nullptr) continue;
    // A hook earlier in this pass may have switched either side off.
    if (ev.kind != Event::Exit && (!Live(*o.a) || !Live(*o.b))) continue;
    if (o.trigger) {
      // The trigger volume's own object hears first.
      const bool bFirst = o.b->trigger && !o.a->trigger;
      // With two triggers, or with the trigger on the o.a side, o.a's object hears first.
      ColliderState* first = bFirst ? o.b : o.a;
      ColliderState* second = bFirst ? o.a : o.b;
      SendTrigger(*first->gameObject, o, ev.kind, *second->collider);
      if (o.a == nullptr) continue;
      SendTrigger(*second->gameObject, o, ev.kind, *first->collider);
      continue;
    }
    Collision rec;
    rec.collider = o.b->collider;
    rec.thisCollider = o.a->collider;
    rec.rigidbody = o.b->OwningBody();
    // The other side's velocity minus one's own: with o.a at 3 and o.b at 1 along x, o.a's object
    // receives -2 and, after the sign flip below, o.b's object receives 2. The velocities are read
    // here, not at the moment of contact.
    rec.relativeVelocity = VelocityOf(*o.b) - VelocityOf(*o.a);
    rec.contactCount = o.contactCount;
    rec.contacts = o.contacts;
    SendCollision(*o.a->gameObject, o, ev.kind, rec);
    // The first object's hooks may have destroyed a collider, in which case Forget has blanked the
    // pair and the pointers in it must not be used.
    if (o.a == nullptr) continue;
    rec.collider = o.a->collider;
    rec.thisCollider = o.b->collider;
    rec.rigidbody = o.a->OwningBody();
    rec.relativeVelocity = -rec.relativeVelocity;
    for (int p = 0; p < o.contactCount; ++p) {
      const ContactPoint& cp = o.contacts[p];
      // Mirrors the contact for the other side: moving along the normal by the separation takes
      // the point from o.b's surface to o.a's. With the normal up and a separation of -0.02 it
      // moves 0.02 down.
      rec.contacts[p] = ContactPoint{cp.point + cp.normal * cp.separation, cp.normal * -1.0f, cp.separation};
    }
    SendCollision(*o.b->gameObject, o, ev.kind, rec);
  }
  events.clear();
}

// ---- queries ----

bool IntersectRay(const ColliderState& s, const btTransform& world, const btVector3& origin, const btVector3& dir,
                  float maxT, float& t, btVector3& normal) {
  // Expects a unit direction, so t is a distance in world units. For each shape a ray that starts
  // inside does not hit.
  switch (s.kind) {
    case ShapeKind::Box: {
      const btMatrix3x3& basis = world.getBasis();
      const btVector3 o = world.invXform(origin);
      const btVector3 d = dir * basis;  // basisᵀ · dir
      float tmin = -std::numeric_limits<float>::infinity();
      float tmax = std::numeric_limits<float>::infinity();
      int axis = -1;
      float sign = 0;
      for (int i = 0; i < 3; ++i) {
        const float h = s.halfExtents[i];
        if (std::fabs(d[i]) < 1e-12f) {
          if (o[i] < -h || o[i] > h) return false;
          continue;
        }
        const float inv = 1.0f / d[i];
        // Entry and exit of the ray for one pair of faces; the latest entry and the earliest exit
        // over the axes bound the hit. From x = -5 towards +x with half extent 1, t1 is 4 and t2
        // is 6, and the sign stays -1, so the normal points back along -x.
        float t1 = (-h - o[i]) * inv;
        float t2 = (h - o[i]) * inv;
        float sg = -1;
        if (t1 > t2) {
          std::swap(t1, t2);
          sg = 1;
        }
        if (t1 > tmin) {
          tmin = t1;
          axis = i;
          sign = sg;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
      }
      // tmin is negative when the origin is inside the box or past it.
      if (axis < 0 || tmin < 0 || tmin > maxT) return false;
      t = tmin;
      btVector3 n(0, 0, 0);
      n[axis] = sign;
      normal = basis * n;
      return true;
    }
    case ShapeKind::Sphere: {
      const btVector3 m = origin - world.getOrigin();
      const float b = m.dot(dir);
      const float c = m.length2() - s.radius * s.radius;
      if (c <= 0) return false;  // starts inside
      if (b > 0) return false;
      const float disc = b * b - c;
      if (disc < 0) return false;
      // The nearer root. From 5 units before the centre of a unit sphere, b is -5, c is 24 and
      // disc is 1, so the hit is at 4.
      const float hit = -b - std::sqrt(disc);
      if (hit < 0 || hit > maxT) return false;
      t = hit;
      normal = (origin + dir * hit - world.getOrigin()) / s.radius;
      return true;
    }
    case ShapeKind::Capsule: {
      const btVector3 o = world.invXform(origin);
      const btVector3 d = dir * world.getBasis();
      btVector3 axisDir(0, 0, 0);
      axisDir[s.axis] = 1;
      const btVector3 pa = axisDir * -s.halfHeight;
      const btVector3 pb = axisDir * s.halfHeight;
      const float r = s.radius;
      // Starting inside: no hit.
      const float along = std::clamp(o[s.axis], -s.halfHeight, s.halfHeight);
      if ((o - axisDir * along).length2() <= r * r) return false;
      const btVector3 ba = pb - pa;
      const btVector3 oa = o - pa;
      const float baba = ba.dot(ba);
      const float bard = ba.dot(d);
      const float baoa = ba.dot(oa);
      const float rdoa = d.dot(oa);
      const float oaoa = oa.dot(oa);
      float best = std::numeric_limits<float>::infinity();
      btVector3 bestN(0, 0, 0);
      const float a = baba - bard * bard;
      // The side surface is tested only if the capsule has some length and the ray is not parallel
      // to its axis; otherwise a would be 0 and only the caps can be hit.
      if (baba > 1e-12f && a > 1e-12f) {
        const float b = baba * rdoa - baoa * bard;
        const float c = baba * oaoa - baoa * baoa - r * r * baba;
        const float h = b * b - a * c;
        if (h >= 0) {
          const float hit = (-b - std::sqrt(h)) / a;
          const float y = baoa + hit * bard;
          // y is the place along the axis scaled by the segment's length, so it has to lie between
          // 0 and baba; beyond that the caps take over.
          if (hit >= 0 && y > 0 && y < baba) {
            best = hit;
            bestN = (oa + d * hit - ba * (y / baba)) / r;
          }
        }
      }
      for (const btVector3& cap : {pa, pb}) {
        const btVector3 oc = o - cap;
        const float b = d.dot(oc);
        const float c = oc.length2() - r * r;
        const float h = b * b - c;
        if (h < 0) continue;
        const float hit = -b - std::sqrt(h);
        // The nearest of side and caps is the entry point. If nothing was hit, best is still
        // infinite and the range check below returns false.
        if (hit >= 0 && hit < best) {
          best = hit;
          bestN = (oc + d * hit) / r;
        }
      }
      if (best > maxT) return false;
      t = best;
      normal = world.getBasis() * bestN;
      return true;
    }
  }
  return false;
}

namespace {

// Ray/box slab test on plain bounds: entry distance, or -1 when it misses before `best`.
inline float EnterBounds(const float* lo, const float* hi, const float* origin, const float* inv, float best) {
  // Starting at 0 means that an origin inside the bounds enters at 0, unlike IntersectRay, where
  // starting inside is a miss. Bounds from 2 to 4 seen from 0 along an axis enter at 2.
  float t0 = 0;
  float t1 = best;
  for (int i = 0; i < 3; ++i) {
    const float a = (lo[i] - origin[i]) * inv[i];
    const float b = (hi[i] - origin[i]) * inv[i];
    t0 = std::max(t0, std::min(a, b));
    t1 = std::min(t1, std::max(a, b));
  }
  return t0 <= t1 ? t0 : -1.0f;
}

struct RayQuery {
  RayQuery(const btVector3& from, const btVector3& direction, float maxT, std::uint32_t layerMask, bool hitTriggers)
      : origin(from), dir(direction), best(maxT), mask(layerMask), triggers(hitTriggers) {
    for (int i = 0; i < 3; ++i) {
      o[i] = from[i];
      // For a direction component of 0 the large factor gives far bounds of opposite sign when the
      // origin lies between the faces and of equal sign when it does not, which EnterBounds then
      // rejects. Infinity would give NaN for an origin exactly on a face.
      inv[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
    }
  }

  void Candidate(ColliderState& s, const btTransform& world) {
    if (!s.enabled) return;
    if (((mask >> static_cast<std::uint32_t>(s.gameObject->layer())) & 1U) == 0) return;
    if (s.trigger && !triggers) return;
    if (all != nullptr) {
      // Needed only when collecting all hits, where a second test would list the collider twice.
      // In a closest-hit query a repeated hit is not nearer and changes nothing.
      if (s.rayMark == mark) return;  // filed under several cells
      s.rayMark = mark;
    }
    float t = 0;
    btVector3 n;
    if (!IntersectRay(s, world, origin, dir, best, t, n)) return;
    if (all != nullptr) {
      RaycastHit h;
      h.distance = t;
      h.point = FromBt(origin + dir * t);
      h.normal = FromBt(n);
      h.collider = s.collider;
      all->push_back(h);
    } else if (t < best) {  // strictly nearer: a hit exactly at the maximum distance is none
      best = t;
      hitNormal = n;
      hit = &s;
    }
  }

  // A collider known by its bounds: tested only when the ray meets them.
  void Bounded(ColliderState& s, const btVector3& lo, const btVector3& hi, const btTransform& world) {
    if (EnterBounds(lo.m_floats, hi.m_floats, o, inv, best) >= 0) Candidate(s, world);
  }

  btVector3 origin;
  btVector3 dir;
  float o[3];
  float inv[3];
  float best;
  std::uint32_t mask;
  bool triggers;
  std::uint32_t mark = 0;
  ColliderState* hit = nullptr;
  btVector3 hitNormal{0, 0, 0};
  std::vector<RaycastHit>* all = nullptr;
};

bool PrepareCast(const Vector3& direction, float& maxDistance, btVector3& dir) {
  // Written as a negation so that NaN is refused along with zero and negative distances; the
  // length check below does the same.
  if (!(maxDistance > 0)) return false;
  if (!std::isfinite(maxDistance) || maxDistance > kMaxRayLength) maxDistance = kMaxRayLength;
  const float len = direction.Magnitude();
  if (!(len > 1e-12f) || !std::isfinite(len)) return false;
  dir = ToBt(direction) / len;
  return true;
}

struct SweepResult final : btCollisionWorld::ConvexResultCallback {
  SweepResult(std::uint32_t layerMask, bool hitTriggers) : mask(layerMask), triggers(hitTriggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_collisionFilterGroup == 0) return false;
    const ColliderState* s = StateOf(proxy);
    if (s == nullptr || !s->enabled) return false;
    if (((mask >> static_cast<std::uint32_t>(s->gameObject->layer())) & 1U) == 0) return false;
    return !(s->trigger && !triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // Handing back the present fraction leaves the search as it was, so a collider the sphere
    // already overlaps neither counts as a hit nor hides one farther on.
    if (r.m_hitFraction <= 0) return m_closestHitFraction;  // overlapping at the start
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      hit = StateOf(r.m_hitCollisionObject);
      normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      point = r.m_hitPointLocal;
    }
    return m_closestHitFraction;
  }
  std::uint32_t mask;
  bool triggers;
  const ColliderState* hit = nullptr;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
};

}  // namespace

namespace {

// The grid cells the ray crosses, nearest first.
void RayGrid(Engine& e, RayQuery& q) {
  if (e.gridMin[0] > e.gridMax[0]) return;
  // Clip the ray to the occupied cells.
  float lo[3];
  float hi[3];
  for (int i = 0; i < 3; ++i) {
    lo[i] = static_cast<float>(e.gridMin[i]) * kGridCell;
    // One more than the last cell, to reach its far edge: cells -1 to 2 cover -2 to 6 in world
    // units.
    hi[i] = static_cast<float>(e.gridMax[i] + 1) * kGridCell;
  }
  const float tStart = EnterBounds(lo, hi, q.o, q.inv, q.best);
  if (tStart < 0) return;
  int cell[3];
  int step[3];
  float next[3];
  float delta[3];
  for (int i = 0; i < 3; ++i) {
    const float p = q.o[i] + q.dir[i] * tStart;
    // Rounding can put a start point that lies on the outer edge one cell outside the range, hence
    // the clamp.
    cell[i] = std::clamp(GridCoord(p), e.gridMin[i], e.gridMax[i]);
    if (q.dir[i] > 0) {
      step[i] = 1;
      // next is the distance along the ray at which it leaves the cell on this axis, and delta the
      // distance between crossings. From x = 1 straight along +x, next is 1 and delta 2, so cells
      // change at 1, 3 and 5.
      next[i] = (static_cast<float>(cell[i] + 1) * kGridCell - q.o[i]) * q.inv[i];
      delta[i] = kGridCell * q.inv[i];
    } else if (q.dir[i] < 0) {
      step[i] = -1;
      next[i] = (static_cast<float>(cell[i]) * kGridCell - q.o[i]) * q.inv[i];
      delta[i] = -kGridCell * q.inv[i];
    } else {
      step[i] = 0;
      next[i] = std::numeric_limits<float>::infinity();
      delta[i] = 0;
    }
  }
  float t = tStart;
  for (;;) {
    auto it = e.grid.find(GridKey(cell[0], cell[1], cell[2]));
    if (it != e.grid.end()) {
      // A collider spanning several cells may be hit beyond the present one. The walk goes on
      // until the next cell starts farther away than the best hit, so a nearer collider in between
      // is still found.
      for (const Engine::GridEntry& entry : it->second) {
        if (EnterBounds(entry.lo, entry.hi, q.o, q.inv, q.best) >= 0) {
          q.Candidate(*entry.state, entry.state->object.getWorldTransform());
        }
      }
    }
    // Steps across whichever cell border comes first. An axis the ray does not move along has an
    // infinite next and is not chosen, as a unit direction has at least one other component.
    const int axis = next[0] < next[1] ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
    t = next[axis];
    // Everything beyond this cell starts at t: done once a hit is nearer or the ray has ended.
    if (t > q.best) break;
    cell[axis] += step[axis];
    if (cell[axis] < e.gridMin[axis] || cell[axis] > e.gridMax[axis]) break;
    next[axis] += delta[axis];
  }
}

}  // namespace

bool Engine::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
                     bool hitTriggers, RaycastHit* closest, std::vector<RaycastHit>* all) {
  btVector3 dir;
  if (!PrepareCast(direction, maxDistance, dir)) return false;
  const btVector3 from = ToBt(origin);
  RayQuery q(from, dir, maxDistance, mask, hitTriggers);
  q.all = all;
  // A new number for each such query makes the marks left by earlier ones out of date without
  // clearing them.
  if (all != nullptr) q.mark = ++rayQuery;
  // In a closest-hit query a hit here shortens q.best, so many of the colliders below fail the
  // bounds test alone.
  RayGrid(*this, q);
  for (ColliderState* s : largeStatics) {
    const btBroadphaseProxy* p = s->object.getBroadphaseHandle();
    q.Bounded(*s, p->m_aabbMin, p->m_aabbMax, s->object.getWorldTransform());
  }
  for (auto& b : bodies) {
    ColliderState* s = b->collider;
    // A body outside the world has no proxy to read bounds from.
    if (s == nullptr || !b->inWorld) continue;
    const btBroadphaseProxy* p = b->rigid->getBroadphaseHandle();
    q.Bounded(*s, p->m_aabbMin, p->m_aabbMax, s->WorldTransform());
  }
  for (auto& w : followers) {
    const btBroadphaseProxy* p = w.state->object.getBroadphaseHandle();
    q.Bounded(*w.state, p->m_aabbMin, p->m_aabbMax, w.state->object.getWorldTransform());
  }
  if (all != nullptr) {
    std::sort(all->begin(), all->end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return !all->empty();
  }
  // On a miss the caller's hit record is left untouched.
  if (q.hit == nullptr) return false;
  closest->distance = q.best;
  closest->point = FromBt(from + dir * q.best);
  closest->normal = FromBt(q.hitNormal);
  closest->collider = q.hit->collider;
  return true;
}

bool Engine::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                        std::uint32_t mask, bool hitTriggers, RaycastHit& hit) {
  btVector3 dir;
  if (!(radius > 0) || !PrepareCast(direction, maxDistance, dir)) return false;
  btSphereShape sphere(radius);
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin) + dir * maxDistance);
  SweepResult result(mask, hitTriggers);
  // Bullet's sweep looks for candidates through the broadphase, so it also meets the colliders
  // that were registered there without being added to the world.
  dynamics.convexSweepTest(&sphere, from, to, result, 0);
  if (result.hit == nullptr) return false;
  // The distance the sphere's centre travels, not the distance to the touching point: a fraction
  // of 0.25 over 8 units gives 2.
  hit.distance = result.m_closestHitFraction * maxDistance;
  hit.point = FromBt(result.point);
  // A zero normal cannot be normalized, so the reverse of the cast direction stands in.
  hit.normal = FromBt(result.normal.length2() > 0 ? result.normal.normalized() : -dir);
  hit.collider = result.hit->collider;
  return true;
}

void Engine::Draw(PhysicsDebugDraw& draw) const {
  for (const auto& owned : colliders) {
    const ColliderState& s = *owned;
    if (!Live(s)) continue;
    const btTransform w = s.WorldTransform();
    Color color = s.trigger ? Color{1, 0.9f, 0.1f, 1} : Color{0.2f, 1, 0.3f, 1};
    // Grey overrides the trigger and solid colours for a body that is asleep.
    if (s.body != nullptr && !s.body->rigid->isActive()) color = Color{0.5f, 0.5f, 0.5f, 1};
    auto line = [&](const btVector3& a, const btVector3& b) { draw.DrawLine(FromBt(w * a), FromBt(w * b), color); };
    if (s.kind == ShapeKind::Box) {
      const btVector3& h = s.halfExtents;
      btVector3 c[8];
      for (int i = 0; i < 8; ++i)
        c[i] = btVector3((i & 1) ? h.x() : -h.x(), (i & 2) ? h.y() : -h.y(), (i & 4) ? h.z() : -h.z());
      for (int i = 0; i < 8; ++i) {
        for (int bit = 1; bit < 8; bit <<= 1) {
          // Each bit of a corner's number picks one axis's side, so corners that differ in one bit
          // share an edge. Drawing only from the corner with the bit clear gives the 12 edges once
          // each; corner 0 joins 1, 2 and 4.
          if ((i & bit) == 0) line(c[i], c[i | bit]);
        }
      }
      continue;
    }
    // Spheres and capsules: three rings per cap centre, and the capsule's side lines.
    const int axis = s.kind == ShapeKind::Capsule ? s.axis : 1;
    const float hh = s.kind == ShapeKind::Capsule ? s.halfHeight : 0;
    constexpr int kSegments = 16;
    for (const float end : {-hh, hh}) {
      btVector3 centre(0, 0, 0);
      centre[axis] = end;
      for (int ring = 0; ring < 3; ++ring) {
        const int u = ring;
        const int v = (ring + 1) % 3;
        for (int k = 0; k < kSegments; ++k) {
          const float a0 = SIMD_2_PI * k / kSegments;
          const float a1 = SIMD_2_PI * (k + 1) / kSegments;
          btVector3 p0 = centre;
          btVector3 p1 = centre;
          p0[u] += s.radius * std::cos(a0);
          p0[v] += s.radius * std::sin(a0);
          p1[u] += s.radius * std::cos(a1);
          p1[v] += s.radius * std::sin(a1);
          line(p0, p1);
        }
      }
      // With no half height both cap centres coincide, so a second set of rings would cover the
      // first.
      if (hh == 0) break;
    }
    if (s.kind == ShapeKind::Capsule) {
      for (int side = 0; side < 4; ++side) {
        btVector3 off(0, 0, 0);
        // Alternates between the two axes across the capsule's own and turns negative for the last
        // two. For a capsule along y the four lines stand at +z, +x, -z and -x.
        off[(axis + 1 + side % 2) % 3] = side < 2 ? s.radius : -s.radius;
        btVector3 a = off;
        btVector3 b = off;
        a[axis] = -hh;
        b[axis] = hh;
        line(a, b);
      }
    }
  }
}

}  // namespace host::physics_detail
