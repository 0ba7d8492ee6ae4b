// Physics on Bullet: triggers, contacts, casts, layers, bodies, transform sync, parent constraint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_world.h"
#include "host/content/content_loader.h"
#include "host/physics/collider.h"
#include "host/physics/collision.h"
#include "host/physics/parent_constraint.h"
#include "host/physics/physics_debug_draw.h"
#include "host/physics/physics_module.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"

namespace host {
namespace {

using test::Near;

// Logs every trigger and contact notification its object receives as "<own> <kind> <other>".
class Recorder : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  Collision lastCollision;

  void OnTriggerEnter(Collider& o) override { Add("enter", o); }
  void OnTriggerStay(Collider& o) override { Add("stay", o); }
  void OnTriggerExit(Collider& o) override { Add("exit", o); }
  void OnCollisionEnter(const Collision& c) override { AddContact("begin", c); }
  void OnCollisionStay(const Collision& c) override { AddContact("touch", c); }
  void OnCollisionExit(const Collision& c) override { AddContact("end", c); }

 private:
  void Add(const char* kind, Collider& o) {
    if (log != nullptr) log->push_back(gameObject().name() + " " + kind + " " + o.gameObject().name());
  }
  void AddContact(const char* kind, const Collision& c) {
    lastCollision = c;
    if (log != nullptr) log->push_back(gameObject().name() + " " + kind + " " + c.gameObject()->name());
  }
};

// On entering a trigger, destroys at once its own object or the other collider's object.
class ImmediateDestroyer : public Component {
 public:
  bool destroyOther = false;
  void OnTriggerEnter(Collider& o) override {
    world().DestroyImmediate(destroyOther ? &o.gameObject() : &gameObject());
  }
};

// Sets its body's velocity every physics step, as a vehicle controller does.
class Driver : public Component {
 public:
  Vector3 velocity;
  void FixedUpdate() override {
    if (auto* rb = GetComponent<Rigidbody>()) rb->SetVelocity(velocity);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    RegisterPhysicsTypes();
    physics.Attach(w.world);
  }
  ~PhysicsTest() override { physics.Detach(); }

  // `steps` frames of exactly one physics step each.
  void Steps(int steps) { w.Frames(steps, 0.02); }

  BoxCollider* Box(const std::string& name, const Vector3& at, const Vector3& size = Vector3::One(),
                   bool trigger = false) {
    GameObject* go = w.Make(name);
    go->transform().SetPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return box;
  }

  // A weightless dynamic box with a recorder, driven along x.
  Rigidbody* Car(const Vector3& at, const Vector3& velocity) {
    BoxCollider* box = Box("Car", at);
    auto* rb = box->gameObject().AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    box->gameObject().AddComponent<Driver>()->velocity = velocity;
    box->gameObject().AddComponent<Recorder>()->log = &log;
    return rb;
  }

  static std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  void Record(Component* c) { c->gameObject().AddComponent<Recorder>()->log = &log; }

  std::vector<std::string> Without(const std::string& fragment) const {
    std::vector<std::string> out;
    for (const auto& l : log) {
      if (l.find(fragment) == std::string::npos) out.push_back(l);
    }
    return out;
  }

  PhysicsWorld physics;  // outlives the world's objects
  test::TestWorld w;
  std::vector<std::string> log;
};

TEST_F(PhysicsTest, BodyDrivingThroughTriggerEntersStaysAndLeavesOnce) {
  BoxCollider* zone = Box("Zone", {3, 0, 0}, {2, 2, 2}, true);
  Record(zone);
  Car({0, 0, 0}, {5, 0, 0});
  Steps(100);  // 2 s: x goes 0 → 10, through the zone (x 2..4 plus the car's half size)

  const auto sequence = Without("stay");
  EXPECT_EQ(sequence, (std::vector<std::string>{"Zone enter Car", "Car enter Zone", "Zone exit Car", "Car exit Zone"}));
  // Stays come only between enter and exit, to both sides, once per step.
  std::size_t enter = 0;
  std::size_t exit = 0;
  int stays = 0;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i] == "Zone enter Car") enter = i;
    if (log[i] == "Zone exit Car") exit = i;
  }
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i] == "Zone stay Car") {
      ++stays;
      EXPECT_GT(i, enter);
      EXPECT_LT(i, exit);
    }
  }
  // Overlap spans x in (1.5, 4.5) for the car's centre: 3 units at 5 units/s, 0.6 s, 30 steps.
  EXPECT_NEAR(stays, 29, 2);
  EXPECT_EQ(physics.GetStats().triggerOverlaps, 0);
}

TEST_F(PhysicsTest, DisabledTriggerIsSilentAndReEnablingInsideEntersAgain) {
  BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
  Record(zone);
  zone->SetEnabled(false);
  Car({0, 0, 0}, {0, 0, 0});
  Steps(5);
  EXPECT_TRUE(log.empty());

  zone->SetEnabled(true);
  Steps(2);
  ASSERT_GE(log.size(), 2U);
  EXPECT_EQ(log[0], "Zone enter Car");
  EXPECT_EQ(log[1], "Car enter Zone");

  // Switching off inside ends the overlap without an exit; back on, it enters again.
  log.clear();
  zone->SetEnabled(false);
  Steps(3);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(physics.GetStats().triggerOverlaps, 0);
  zone->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(Without("stay"), (std::vector<std::string>{"Zone enter Car", "Car enter Zone"}));

  // Off and on again between two steps: still a fresh entry.
  log.clear();
  zone->SetEnabled(false);
  zone->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(Without("stay"), (std::vector<std::string>{"Zone enter Car", "Car enter Zone"}));

  // Deactivating the object switches its collider off the same way.
  log.clear();
  zone->gameObject().SetActive(false);
  Steps(2);
  EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTest, DestroyingEitherSideInsideATriggerLeavesNothingBehind) {
  for (const bool destroyCar : {true, false}) {
    SCOPED_TRACE(destroyCar ? "car destroyed" : "zone destroyed");
    log.clear();
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    Record(zone);
    Rigidbody* car = Car({0, 0, 0}, {0, 0, 0});
    Steps(3);
    ASSERT_EQ(physics.GetStats().triggerOverlaps, 1);
    log.clear();
    w.world.Destroy(destroyCar ? &car->gameObject() : &zone->gameObject());
    Steps(1);  // destruction runs at the end of this frame
    EXPECT_EQ(Without("stay"), std::vector<std::string>{});
    log.clear();
    Steps(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(physics.GetStats().triggerOverlaps, 0);
    EXPECT_EQ(physics.GetStats().broadphasePairs, 0);
    w.world.Destroy(destroyCar ? &zone->gameObject() : &car->gameObject());
    Steps(1);
    EXPECT_EQ(physics.GetStats().colliders, 0);
    EXPECT_EQ(physics.GetStats().bodies, 0);
  }
}

// A handler that destroys either object at once stops the notification walk there: no later
// component of the freed object runs, and no one is handed the freed collider.
TEST_F(PhysicsTest, HandlerDestroyingAtOnceEndsTheNotificationsOfThatPair) {
  for (const bool destroyOther : {false, true}) {
    SCOPED_TRACE(destroyOther ? "destroys the car" : "destroys its own zone");
    log.clear();
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    zone->gameObject().AddComponent<ImmediateDestroyer>()->destroyOther = destroyOther;
    Record(zone);  // after the destroyer: must not run on a freed object or with a freed collider
    Rigidbody* car = Car({0, 0, 0}, {0, 0, 0});
    Steps(2);
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(physics.GetStats().triggerOverlaps, 0);
    w.world.DestroyImmediate(destroyOther ? &zone->gameObject() : &car->gameObject());
    Steps(1);
    EXPECT_EQ(physics.GetStats().colliders, 0);
  }
}

// Colliders belong to the nearest body above them whenever the body comes or goes: a body added
// after its colliders does not collide with its own child, and a child left behind by a destroyed
// body is static again (a trigger then never reports a static wall).
TEST_F(PhysicsTest, ChildCollidersFollowTheBodyAddedOrRemovedAfterThem) {
  BoxCollider* car = Box("Car", {0, 0, 0});
  Record(car);
  BoxCollider* bumper = Box("Bumper", {0, 0, 0});
  bumper->transform().SetParent(&car->transform(), true);
  Steps(1);
  auto* rb = car->gameObject().AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  Steps(20);
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_TRUE(Near(car->transform().position(), Vector3::Zero()));

  GameObject* sensorObject = w.Make("Sensor", &car->gameObject());
  sensorObject->transform().SetPosition({5, 0, 0});
  auto* sensor = sensorObject->AddComponent<BoxCollider>();
  sensor->SetIsTrigger(true);
  Record(sensor);
  Record(Box("Wall", {5, 0, 0}));
  Steps(2);
  EXPECT_EQ(Sorted(Without("stay")), (std::vector<std::string>{"Sensor enter Wall", "Wall enter Sensor"}));
  log.clear();
  w.world.Destroy(rb);
  Steps(1);  // the body goes at the end of this frame
  log.clear();
  Steps(3);
  // Both colliders are still on, so the pair ends once; then two static colliders never report.
  EXPECT_EQ(Sorted(Without("Car")), (std::vector<std::string>{"Sensor exit Wall", "Wall exit Sensor"}));
  log.clear();
  Steps(2);
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(physics.GetStats().staticPairs, 0);
}

TEST_F(PhysicsTest, ATriggerNeverPairsWithAStaticCollider) {
  Record(Box("Zone", {0, 0, 0}, {4, 4, 4}, true));
  Record(Box("Wall", {0, 0, 0}));
  Steps(3);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(physics.GetStats().broadphasePairs, 0);
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhichLayersPair) {
  BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
  Record(zone);
  zone->gameObject().SetLayer(9);
  Rigidbody* car = Car({0, 0, 0}, {0, 0, 0});
  car->gameObject().SetLayer(8);
  physics.SetLayerCollision(8, 9, false);
  EXPECT_FALSE(physics.GetLayerCollision(9, 8));
  Steps(3);
  EXPECT_TRUE(log.empty());

  physics.SetLayerCollision(9, 8, true);
  Steps(1);
  EXPECT_EQ(Without("stay"), (std::vector<std::string>{"Zone enter Car", "Car enter Zone"}));
  // Both colliders stay on when their layers stop pairing: the overlap ends with an exit.
  log.clear();
  physics.SetLayerCollision(8, 9, false);
  Steps(2);
  EXPECT_EQ(Without("stay"), (std::vector<std::string>{"Zone exit Car", "Car exit Zone"}));
  EXPECT_EQ(physics.GetStats().triggerOverlaps, 0);
}

TEST_F(PhysicsTest, ContactsBeginStayAndEndWithARecord) {
  BoxCollider* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  Record(floor);
  BoxCollider* crate = Box("Crate", {0, 1, 0});
  auto* rb = crate->gameObject().AddComponent<Rigidbody>();
  auto* rec = crate->gameObject().AddComponent<Recorder>();
  rec->log = &log;
  Steps(60);

  ASSERT_GE(log.size(), 2U);
  EXPECT_EQ(Sorted({log[0], log[1]}), (std::vector<std::string>{"Crate begin Floor", "Floor begin Crate"}));
  EXPECT_NE(std::find(log.begin(), log.end(), "Crate touch Floor"), log.end());
  EXPECT_TRUE(Near(crate->transform().position(), {0, 0.5f, 0}, 0.05f));
  const Collision& c = rec->lastCollision;
  EXPECT_EQ(c.collider.Get(), floor);
  EXPECT_EQ(c.thisCollider.Get(), crate);
  EXPECT_EQ(c.rigidbody.Get(), nullptr);  // the floor is static
  ASSERT_GT(c.contactCount, 0);
  EXPECT_TRUE(Near(c.normal(), Vector3::Up(), 1e-3f));  // from the floor towards the crate
  EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.05f);

  log.clear();
  rb->MovePosition({0, 5, 0});
  Steps(1);
  EXPECT_EQ(Sorted(Without("touch")), (std::vector<std::string>{"Crate end Floor", "Floor end Crate"}));
}

TEST_F(PhysicsTest, RaycastsHonourMasksDistanceTriggersAndEnabledFlags) {
  BoxCollider* cell = Box("Cell", {0, 0, 0});  // top face at y = 0.5
  cell->gameObject().SetLayer(8);
  BoxCollider* zone = Box("Zone", {0, 3, 0}, {2, 1, 2}, true);  // y 2.5 .. 3.5
  const Vector3 from{0, 5, 0};

  struct Case {
    const char* name;
    float maxDistance;
    std::uint32_t mask;
    TriggerQuery triggers;
    const Collider* expected;
    float distance;
  };
  const Case cases[] = {
      {"nearest is the trigger", 10, kAllLayers, TriggerQuery::Collide, zone, 1.5f},
      {"triggers ignored", 10, kAllLayers, TriggerQuery::Ignore, cell, 4.5f},
      {"cell layer only", 10, LayerMask(8), TriggerQuery::Collide, cell, 4.5f},
      {"other layers only", 10, ~LayerMask(8) & ~LayerMask(0), TriggerQuery::Collide, nullptr, 0},
      {"just short of the cell", 4.49f, LayerMask(8), TriggerQuery::Collide, nullptr, 0},
      {"just reaching the cell", 4.51f, LayerMask(8), TriggerQuery::Collide, cell, 4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool any = physics.Raycast(from, Vector3::Down(), hit, c.maxDistance, c.mask, c.triggers);
    EXPECT_EQ(any, c.expected != nullptr);
    if (!any || c.expected == nullptr) continue;
    EXPECT_EQ(hit.collider, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
    EXPECT_TRUE(Near(hit.point, from + Vector3::Down() * c.distance, 1e-5f));
    EXPECT_TRUE(Near(hit.normal, Vector3::Up(), 1e-6f));
  }

  // A disabled collider is invisible at once, and visible again at once.
  RaycastHit hit;
  cell->SetEnabled(false);
  EXPECT_FALSE(physics.Raycast(from, Vector3::Down(), hit, 10, LayerMask(8)));
  cell->SetEnabled(true);
  EXPECT_TRUE(physics.Raycast(from, Vector3::Down(), hit, 10, LayerMask(8)));

  // All hits, nearest first; a ray starting inside a collider does not hit it.
  const auto all = physics.RaycastAll(from, Vector3::Down(), 10);
  ASSERT_EQ(all.size(), 2U);
  EXPECT_EQ(all[0].collider, zone);
  EXPECT_EQ(all[1].collider, cell);
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, Vector3::Down(), hit, 10));
  EXPECT_FALSE(physics.Raycast(from, Vector3::Zero(), hit, 10));
}

TEST_F(PhysicsTest, RaycastsFollowRotationScaleCentreAndShape) {
  BoxCollider* box = Box("Box", {0, 0, 0}, {2, 2, 2});
  box->SetCenter({0, 1, 0});
  box->transform().SetLocalScale({1, 2, 1});  // centre at y 2, top at y 4
  box->transform().SetEulerAngles({0, 0, 45});
  physics.SyncTransforms();
  RaycastHit hit;
  // Tilted 45° about z: the centre moves to (-√2, √2, 0).
  const float c = 1.41421356f;
  ASSERT_TRUE(physics.Raycast({-c - 10, c, 0}, Vector3::Right(), hit, 20));
  EXPECT_EQ(hit.collider, box);
  // Entering the lower-left face; its normal points down-left at 45°.
  EXPECT_TRUE(Near(hit.normal, Vector3{-0.70710678f, -0.70710678f, 0}, 1e-5f)) << hit.normal.x << " " << hit.normal.y;

  GameObject* ball = w.Make("Ball");
  ball->transform().SetPosition({10, 0, 0});
  ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
  ball->transform().SetLocalScale({1, 3, 1});  // largest axis scales the radius
  GameObject* pill = w.Make("Pill");
  pill->transform().SetPosition({20, 0, 0});
  auto* capsule = pill->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.5f);
  capsule->SetHeight(3);
  capsule->SetDirection(CapsuleCollider::Axis::X);
  Steps(1);
  ASSERT_TRUE(physics.Raycast({10, 5, 0}, Vector3::Down(), hit, 10));
  EXPECT_NEAR(hit.distance, 3.5f, 1e-5f);
  ASSERT_TRUE(physics.Raycast({21.2f, 5, 0}, Vector3::Down(), hit, 10));  // over the +x cap (centre x 21)
  EXPECT_NEAR(hit.point.y, std::sqrt(0.25f - 0.04f), 1e-5f);
  EXPECT_TRUE(Near(hit.normal, Vector3{0.2f, std::sqrt(0.25f - 0.04f), 0} * 2.0f, 1e-4f));
  ASSERT_TRUE(physics.Raycast({20, 0, -5}, Vector3::Forward(), hit, 10));  // side of the cylinder
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
}

TEST_F(PhysicsTest, SphereCastSweepsAndSkipsDisabledColliders) {
  BoxCollider* wall = Box("Wall", {0, 0, 5}, {4, 4, 1});  // front face at z 4.5
  RaycastHit hit;
  ASSERT_TRUE(physics.SphereCast({0, 0, 0}, 0.5f, Vector3::Forward(), hit, 10));
  EXPECT_EQ(hit.collider, wall);
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_TRUE(Near(hit.normal, Vector3::Back(), 1e-3f));
  EXPECT_FALSE(physics.SphereCast({0, 0, 0}, 0.5f, Vector3::Forward(), hit, 3.9f));
  wall->SetEnabled(false);
  EXPECT_FALSE(physics.SphereCast({0, 0, 0}, 0.5f, Vector3::Forward(), hit, 10));
}

TEST_F(PhysicsTest, KinematicBodyIgnoresVelocityAndFollowsItsTransform) {
  Rigidbody* car = Car({0, 0, 0}, {5, 0, 0});
  Steps(10);
  EXPECT_NEAR(car->transform().position().x, 1.0f, 1e-3f);
  car->SetIsKinematic(true);
  const Vector3 stopped = car->transform().position();
  Steps(10);
  EXPECT_TRUE(Near(car->transform().position(), stopped, 1e-6f));
  EXPECT_TRUE(Near(car->velocity(), Vector3::Zero(), 1e-6f));

  // Moving a kinematic body's transform moves its collider.
  car->transform().SetPosition({0, 0, 20});
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 5, 20}, Vector3::Down(), hit, 10));
  EXPECT_EQ(hit.collider, car->GetComponent<Collider>());

  car->SetIsKinematic(false);
  Steps(10);
  EXPECT_NEAR(car->transform().position().x, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, TransformsAndBodiesStayInSyncBothWays) {
  BoxCollider* crate = Box("Crate", {0, 10, 0});
  auto* rb = crate->gameObject().AddComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX);
  rb->SetAngularVelocity({0, 90, 0});
  rb->AddForce({100, 0, 0}, ForceMode::Impulse);  // frozen along x: no effect
  Steps(50);                                      // 1 s of free fall
  EXPECT_NEAR(crate->transform().position().y, 10 - 0.5f * 9.81f, 0.15f);
  EXPECT_NEAR(crate->transform().position().x, 0.0f, 1e-5f);
  EXPECT_TRUE(test::SameRotation(crate->transform().rotation(), Quaternion::Identity()));

  // Teleporting the transform teleports the body; it keeps falling from there.
  crate->transform().SetPosition({0, 100, 0});
  Steps(1);
  EXPECT_GT(crate->transform().position().y, 99.0f);

  // A static collider follows its transform's moves and scale.
  BoxCollider* wall = Box("Wall", {50, 0, 0});
  wall->transform().SetPosition({60, 0, 0});
  wall->transform().SetLocalScale({1, 4, 1});
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({60, 10, 0}, Vector3::Down(), hit, 20));
  EXPECT_EQ(hit.collider, wall);
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-5f);
}

TEST_F(PhysicsTest, TouchingStaticCollidersNeverPair) {
  for (int x = 0; x < 20; ++x) {
    for (int z = 0; z < 20; ++z) Box("Cell", {static_cast<float>(x), 0, static_cast<float>(z)});
  }
  Car({5, 1, 5}, {0, 0, 0});  // resting on four cells' corners, touching several
  Steps(3);
  const auto stats = physics.GetStats();
  EXPECT_EQ(stats.staticPairs, 0);
  EXPECT_GT(stats.broadphasePairs, 0);
  EXPECT_LE(stats.broadphasePairs, 16);
}

TEST_F(PhysicsTest, ParentConstraintFollowsItsSourceWhileActive) {
  GameObject* body = w.Make("Body");
  GameObject* follower = w.Make("Follower");
  auto* pc = follower->AddComponent<ParentConstraint>();
  pc->AddSource({&body->transform(), 1.0f});
  body->transform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 90, 0));
  w.Frames(1);
  EXPECT_TRUE(Near(follower->transform().position(), {1, 2, 3}));
  EXPECT_TRUE(test::SameRotation(follower->transform().rotation(), Quaternion::Euler(0, 90, 0)));

  // Offsets taken now keep the follower where it is relative to the source.
  follower->transform().SetPosition({1, 2, 4});
  pc->ActivateWithCurrentOffsets();
  body->transform().SetPositionAndRotation({0, 0, 0}, Quaternion::Identity());
  w.Frames(1);
  // The offset (0, 0, 1) seen from the source turned 90° about y is (-1, 0, 0).
  EXPECT_TRUE(Near(follower->transform().position(), {-1, 0, 0}));

  pc->constraintActive = false;
  body->transform().SetPosition({9, 9, 9});
  w.Frames(1);
  EXPECT_TRUE(Near(follower->transform().position(), {-1, 0, 0}));

  // Switched on again it follows; a destroyed source leaves the follower where it is.
  pc->constraintActive = true;
  w.world.Destroy(body);
  w.Frames(1);
  EXPECT_TRUE(Near(follower->transform().position(), {8, 9, 9}));
  w.Frames(2);
  EXPECT_TRUE(Near(follower->transform().position(), {8, 9, 9}));
}

TEST_F(PhysicsTest, ContentSetsColliderAndBodyFields) {
  FolderContentSource folder(std::filesystem::temp_directory_path());
  ContentLoader loader(w.world, folder);
  auto r = loader.LoadSceneText("p.json", R"({"scene": "P", "objects": [
    {"name": "Zone", "components": [{"type": "BoxCollider", "size": [2, 3, 4], "center": [0, 1, 0], "isTrigger": true}]},
    {"name": "Car", "position": [0, 9, 0], "components": [{"type": "SphereCollider", "radius": 0.25},
      {"type": "Rigidbody", "mass": 3, "useGravity": false, "constraints": ["FreezeRotationX", "FreezePositionY"]}]}
  ]})");
  ASSERT_TRUE(r) << r.error().message;
  auto* zone = r.value()[0]->GetComponent<BoxCollider>();
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->isTrigger());
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 5, 0}, Vector3::Down(), hit, 10));
  EXPECT_EQ(hit.collider, zone);
  EXPECT_NEAR(hit.point.y, 2.5f, 1e-5f);  // centre 1 + half height 1.5
  auto* car = r.value()[1]->GetComponent<Rigidbody>();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->mass(), 3.0f);
  EXPECT_FALSE(car->useGravity());
  EXPECT_EQ(car->constraints(), RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezePositionY);
  EXPECT_EQ(car->GetComponent<Collider>()->attachedRigidbody(), car);

  auto bad = loader.LoadSceneText("bad.json", R"({"scene": "B", "objects": [
    {"name": "X", "components": [{"type": "Rigidbody", "constraints": "FreezeEverything"}]}]})");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().message.find("constraints"), std::string::npos) << bad.error().message;
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity along x after one step, for a push of 10 on a 2 kg body
  };
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 10.0f * 0.02f},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    BoxCollider* box = Box("Body", {0, 50, 0});
    auto* rb = box->gameObject().AddComponent<Rigidbody>();
    rb->SetMass(2);
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    Steps(1);
    rb->AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
    w.world.DestroyImmediate(&box->gameObject());
  }
}

TEST_F(PhysicsTest, DebugDrawOutlinesLiveCollidersOnly) {
  struct Lines : PhysicsDebugDraw {
    int count = 0;
    void DrawLine(const Vector3&, const Vector3&, const Color&) override { ++count; }
  } lines;
  BoxCollider* box = Box("Box", {0, 0, 0});
  physics.DrawColliders(lines);
  EXPECT_EQ(lines.count, 12);
  box->SetEnabled(false);
  lines.count = 0;
  physics.DrawColliders(lines);
  EXPECT_EQ(lines.count, 0);
}

TEST_F(PhysicsTest, TurningABodyIntoATriggerEndsItsContactAndEntersAsATrigger) {
  Record(Box("Floor", {0, -0.5f, 0}, {10, 1, 10}));
  BoxCollider* crate = Box("Crate", {0, 0.5f, 0});
  crate->gameObject().AddComponent<Rigidbody>();
  Record(crate);
  Steps(20);
  ASSERT_NE(std::find(log.begin(), log.end(), "Crate touch Floor"), log.end());

  log.clear();
  crate->GetComponent<Rigidbody>()->SetUseGravity(false);
  crate->GetComponent<Rigidbody>()->SetVelocity(Vector3::Zero());
  crate->SetIsTrigger(true);
  Steps(1);
  EXPECT_EQ(Sorted(log),
            (std::vector<std::string>{"Crate end Floor", "Crate enter Floor", "Floor end Crate", "Floor enter Crate"}));
  // Solid again: the overlap ends and the contact begins.
  log.clear();
  crate->SetIsTrigger(false);
  Steps(1);
  EXPECT_EQ(Sorted(Without("touch")), (std::vector<std::string>{"Crate begin Floor", "Crate exit Floor",
                                                                "Floor begin Crate", "Floor exit Crate"}));
}

}  // namespace
}  // namespace host
