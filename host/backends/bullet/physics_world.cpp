/*
 * Puts the public physics interface over one Engine: settings and queries are forwarded to it, and
 * a fixed step runs in two halves. Simulate moves transforms in, steps Bullet and moves poses out;
 * AfterSimulate then gathers overlaps and dispatches their events. Attaching registers the object
 * with a World as both a system and the service that colliders and bodies look up in Awake.
 * Changes to the layer table take effect on pairs later, through flags the engine reads before a
 * step.
 */
#include "host/physics/physics_world.h"

#include "bullet_engine.h"
#include "host/core/log.h"
#include "host/physics/collider.h"
#include "host/physics/rigidbody.h"

namespace host {

using physics_detail::Engine;
using physics_detail::FromBt;
using physics_detail::ToBt;

Rigidbody* RaycastHit::rigidbody() const { return collider != nullptr ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider != nullptr ? &collider->transform() : nullptr; }

// The engine exists from construction, so gravity and layers can be set before Attach.
PhysicsWorld::PhysicsWorld() : engine_(std::make_unique<Engine>()) {}

// Never touches the world: it may be gone already (Detach while it lives).
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Attach(World& world) {
  // Leaves the earlier world first, so this object is never registered with two worlds at once.
  if (world_ != nullptr) Detach();
  world_ = &world;
  world.AddSystem(this);
  world.SetService<PhysicsWorld>(this);
}

void PhysicsWorld::Detach() {
  if (world_ == nullptr) return;
  // Another PhysicsWorld may have taken over the service since; only our own entry is cleared.
  if (world_->GetService<PhysicsWorld>() == this) world_->SetService<PhysicsWorld>(nullptr);
  world_->RemoveSystem(this);
  world_ = nullptr;
}

Vector3 PhysicsWorld::gravity() const { return engine_->gravity; }

void PhysicsWorld::SetGravity(const Vector3& g) {
  engine_->gravity = g;
  engine_->dynamics.setGravity(ToBt(g));
  // Bullet's setGravity writes the new value into active bodies in its world. Updating the flags
  // afterwards gives each body's own settings the last word, and also reaches bodies currently
  // outside the world.
  for (auto& b : engine_->bodies) engine_->UpdateBodyFlags(*b);
}

namespace {
bool ValidLayer(int layer) {
  // layerRows has 32 entries of 32 bits, so another value would index past the array or shift too
  // far.
  if (layer >= 0 && layer < 32) return true;
  Log::Error("physics.layer: layer {} is outside 0..31", layer);
  return false;
}
}  // namespace

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
  auto& rows = engine_->layerRows;
  const auto bitA = 1U << static_cast<std::uint32_t>(layerA);
  const auto bitB = 1U << static_cast<std::uint32_t>(layerB);
  // Both rows change together to keep the table symmetric: for layers 3 and 5, row 3 changes bit 5
  // and row 5 changes bit 3. Newly allowed layers need a search for pairs that were never made,
  // while newly forbidden ones have existing pairs to drop.
  if (collide) {
    rows[layerA] |= bitB;
    rows[layerB] |= bitA;
    engine_->repairPending = true;
  } else {
    rows[layerA] &= ~bitB;
    rows[layerB] &= ~bitA;
    engine_->cleanupPending = true;
  }
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  return engine_->Collides(layerA, layerB);
}

std::uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
  // An invalid layer is logged and gives an empty mask, so it collides with nothing.
  return ValidLayer(layer) ? engine_->layerRows[layer] : 0;
}

namespace {
bool HitsTriggers(TriggerQuery q, bool worldDefault) {
  // An explicit choice in the query overrides the world's setting.
  return q == TriggerQuery::UseWorldDefault ? worldDefault : q == TriggerQuery::Collide;
}
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, TriggerQuery triggers) {
  // The engine takes either a single hit to fill or a vector; the null one tells it which kind of
  // query this is.
  return engine_->Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(triggers, queriesHitTriggers_), &hit,
                          nullptr);
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                             float maxDistance, std::uint32_t layerMask, TriggerQuery triggers) {
  // Results replace the old contents. Passing the same vector again lets its storage be reused.
  hits.clear();
  engine_->Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(triggers, queriesHitTriggers_), nullptr,
                   &hits);
  return static_cast<int>(hits.size());
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 std::uint32_t layerMask, TriggerQuery triggers) {
  std::vector<RaycastHit> hits;
  RaycastAll(origin, direction, hits, maxDistance, layerMask, triggers);
  return hits;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, std::uint32_t layerMask, TriggerQuery triggers) {
  return engine_->SphereCast(origin, radius, direction, maxDistance, layerMask,
                             HitsTriggers(triggers, queriesHitTriggers_), hit);
}

// Lets queries between steps see transforms moved since the last one, without advancing the
// simulation.
void PhysicsWorld::SyncTransforms() { engine_->SyncIn(); }

void PhysicsWorld::DrawColliders(PhysicsDebugDraw& draw) const { engine_->Draw(draw); }

PhysicsWorld::Stats PhysicsWorld::GetStats() const {
  Stats s;
  s.colliders = static_cast<int>(engine_->colliders.size());
  for (const auto& c : engine_->colliders) s.enabledColliders += c->enabled ? 1 : 0;
  s.bodies = static_cast<int>(engine_->bodies.size());
  btOverlappingPairCache* cache = engine_->broadphase.getOverlappingPairCache();
  s.broadphasePairs = cache->getNumOverlappingPairs();
  const btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    // The AND keeps the static bit only if both proxies carry it. The overlap filter refuses such
    // pairs, so staticPairs should read 0.
    const int both = pairs[i].m_pProxy0->m_collisionFilterMask & pairs[i].m_pProxy1->m_collisionFilterMask;
    if ((both & physics_detail::kStaticBit) != 0) ++s.staticPairs;
  }
  s.triggerOverlaps = engine_->triggerOverlaps;
  s.contacts = engine_->contacts;
  return s;
}

void PhysicsWorld::Simulate(float fixedDeltaTime) {
  Engine& e = *engine_;
  // The order matters: transforms go in first, Maintain then settles pending pair changes, and
  // only then does Bullet step. Poses are written back last, when they are final.
  e.SyncIn();
  e.Maintain();
  e.Step(fixedDeltaTime);
  e.SyncOut();
}

void PhysicsWorld::AfterSimulate() {
  // Dispatch works on the overlaps collected here, so it has to come second.
  engine_->CollectOverlaps();
  engine_->Dispatch();
}

}  // namespace host
