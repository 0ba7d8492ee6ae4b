// The sunken pool and the bonus run's pieces, through a headless world with real Bullet: the
// vehicle is a dynamic body as in the game (no gravity, rotation frozen), the pool's floor and
// ramps are trigger boxes on their own layer, its volume a trigger relay that admits the vehicle.
#include "game/vehicle/pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/test_world.h"
#include "framework/utils/trigger_event.h"
#include "game/flow/level.h"
#include "game/rig/stamping_zone.h"
#include "game/vehicle/bonus_progress.h"
#include "game/vehicle/player_controller.h"
#include "host/physics/collider.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/ui/rect_transform.h"
#include "host/ui/slider.h"

namespace {

using host::test::Near;
using host::test::SameRotation;

constexpr int kPoolLayer = 9;
constexpr float kRotateSpeed = 90.0f;  // degrees per second
constexpr double kFrame = host::test::TestWorld::kFrame;

class PoolTest : public ::testing::Test {
 protected:
  PoolTest() {
    physics.Attach(w.world);
    physics.SetGravity({0.0f, 0.0f, 0.0f});
    w.world.time().SetFixedDeltaTime(static_cast<float>(kFrame));
  }
  ~PoolTest() override { physics.Detach(); }

  // The vehicle as the game builds it: a box floating 0.1 above its origin on a dynamic body.
  void MakeVehicle(const host::Vector3& at = {0.0f, 0.0f, 0.0f}, bool withController = true) {
    vehicle = w.Make("Vehicle");
    vehicle->SetActive(false);
    vehicle->SetTag("Player");
    vehicle->transform().SetPosition(at);
    auto* box = vehicle->AddComponent<host::BoxCollider>();
    box->SetCenter({0.0f, 0.7f, 0.0f});
    box->SetSize({1.8f, 1.2f, 1.8f});
    body = vehicle->AddComponent<host::Rigidbody>();
    body->SetUseGravity(false);
    body->SetConstraints(host::RigidbodyConstraints::FreezeRotation);
    if (withController) {
      controller = vehicle->AddComponent<PlayerController>();
      controller->rotateSpeed = kRotateSpeed;
      controller->pivot = &w.Make("Pivot", vehicle)->transform();
    }
    vehicle->SetActive(true);
  }

  // A pool whose volume spans x, z in -10..10 and y in -8..3; no floor yet.
  void MakePool() {
    poolGo = w.Make("Pool");
    poolGo->SetActive(false);
    zone = poolGo->AddComponent<StampingZone>();
    zone->maxIndicatorsCount = 0;
    host::GameObject* volume = w.Make("Volume", poolGo);
    auto* box = volume->AddComponent<host::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetCenter({0.0f, -2.5f, 0.0f});
    box->SetSize({20.0f, 11.0f, 20.0f});
    relay = volume->AddComponent<Orvane::TriggerEvent>();
    relay->TagFilter = {"Player"};
    seal = w.Make("Closed", poolGo);
    seal->AddComponent<host::BoxCollider>()->SetSize({22.0f, 2.0f, 0.5f});
    seal->SetActive(false);
    water = &w.Make("Water", poolGo)->transform();
    water->SetLocalPosition({1.0f, -3.0f, 2.0f});
    pool = poolGo->AddComponent<Pool>();
    pool->poolLayer = 1 << kPoolLayer;
    pool->trigger = relay;
    pool->closedColliders = seal;
    pool->poolWaterPlane = water;
    for (const char* name : {"Ramp In", "Ramp Out"}) {
      host::Transform& ramp = w.Make(name, poolGo)->transform();
      pool->inclines.emplace_back(&ramp);
      ramps.push_back(&ramp);
    }
    poolGo->SetActive(true);
  }

  // A trigger box on the pool layer whose top face passes through `top`, tilted about x.
  host::GameObject* MakeFloor(float topY, float tiltDegrees = 0.0f) {
    host::GameObject* floor = w.Make("Floor");
    floor->SetLayer(kPoolLayer);
    floor->transform().SetPositionAndRotation({0.0f, topY, 0.0f}, host::Quaternion::Euler(tiltDegrees, 0.0f, 0.0f));
    auto* box = floor->AddComponent<host::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetCenter({0.0f, -0.5f, 0.0f});
    box->SetSize({8.0f, 1.0f, 8.0f});
    return floor;
  }

  void Build(float floorTop, float tilt = 0.0f) {
    MakeVehicle();
    MakeFloor(floorTop, tilt);
    MakePool();
    w.Frames(1);  // every Start has run; the vehicle is inside
  }

  host::Vector3 Position() const { return vehicle->transform().position(); }

  // Services outlive the world's objects.
  host::PhysicsWorld physics;
  host::test::TestWorld w;

  host::GameObject* vehicle = nullptr;
  host::Rigidbody* body = nullptr;
  PlayerController* controller = nullptr;
  host::GameObject* poolGo = nullptr;
  StampingZone* zone = nullptr;
  Orvane::TriggerEvent* relay = nullptr;
  host::GameObject* seal = nullptr;
  host::Transform* water = nullptr;
  std::vector<host::Transform*> ramps;
  Pool* pool = nullptr;
};

struct HeightCase {
  float floorTop;   // world y of the floor's top; the vehicle starts at 0
  float expectedY;  // the vehicle's height after a few frames
};

class PoolHeightTest : public PoolTest, public ::testing::WithParamInterface<HeightCase> {};

// The ray starts 1 above the vehicle and is 5 long: a floor down to 4 below is found.
INSTANTIATE_TEST_SUITE_P(Floors, PoolHeightTest,
                         ::testing::Values(HeightCase{-2.0f, -2.0f}, HeightCase{-4.0f, -4.0f},
                                           HeightCase{-4.5f, 0.0f}));

TEST_P(PoolHeightTest, TheHeightRayReachesFourUnitsBelowTheVehicle) {
  Build(GetParam().floorTop);
  ASSERT_TRUE(pool->playerEntered);
  EXPECT_EQ(pool->player.Get(), &vehicle->transform());
  w.Frames(3);
  EXPECT_NEAR(Position().y, GetParam().expectedY, 1e-4f);
  // The body went with the transform: the physics steps since did not pull it back.
  EXPECT_NEAR(body->position().y, GetParam().expectedY, 1e-4f);
  EXPECT_TRUE(SameRotation(vehicle->transform().rotation(), host::Quaternion::Identity()));
}

TEST_F(PoolTest, TheVehicleTiltsTowardsTheRampAtItsRotateSpeed) {
  constexpr float kTilt = 20.0f;
  Build(-1.0f, kTilt);
  const host::Quaternion ramp = host::Quaternion::Euler(kTilt, 0.0f, 0.0f);
  // The helper's child turns world up onto the ramp's normal.
  ASSERT_NE(pool->poolRotation(), nullptr);
  EXPECT_TRUE(SameRotation(pool->poolRotation()->rotation(), ramp, 0.05f));
  // One frame of turning at most: dt × rotateSpeed degrees (the first frame turned already).
  const float step = static_cast<float>(kFrame) * kRotateSpeed;
  EXPECT_NEAR(host::Quaternion::Angle(vehicle->transform().rotation(), host::Quaternion::Identity()), step, 0.01f);
  w.Frames(1);
  EXPECT_NEAR(host::Quaternion::Angle(vehicle->transform().rotation(), host::Quaternion::Identity()), 2 * step, 0.01f);
  w.Seconds(0.5);
  EXPECT_TRUE(SameRotation(vehicle->transform().rotation(), ramp, 0.05f));
  EXPECT_TRUE(Near(vehicle->transform().up(), ramp * host::Vector3::Up(), 1e-3f));
}

TEST_F(PoolTest, AMovingVehicleKeepsItsVelocityAndFollowsTheSlope) {
  constexpr float kTilt = 20.0f;
  // No controller: nothing else sets the body's velocity (and nothing tilts it).
  MakeVehicle({0.0f, 0.0f, 0.0f}, false);
  MakeFloor(-1.0f, kTilt);
  MakePool();
  w.Frames(1);
  body->SetVelocity({0.0f, 0.0f, 2.0f});
  w.Seconds(0.5);
  // Set every frame, the height never cost the body its velocity.
  EXPECT_NEAR(Position().z, 1.0f, 0.05f);
  EXPECT_TRUE(Near(body->velocity(), {0.0f, 0.0f, 2.0f}, 1e-3f));
  const float slopeY = -1.0f - std::tan(kTilt * 3.14159265f / 180.0f) * Position().z;
  EXPECT_NEAR(Position().y, slopeY, 0.05f);
}

TEST_F(PoolTest, FinishingInsideKeepsThePoolOpenUntilTheVehicleLeaves) {
  Build(-2.0f, 15.0f);
  w.Seconds(0.5);
  ASSERT_LT(Position().y, -1.0f);
  ASSERT_GT(host::Quaternion::Angle(vehicle->transform().rotation(), host::Quaternion::Identity()), 10.0f);

  zone->OnFinished.Raise();
  EXPECT_TRUE(pool->isFinished);
  w.Seconds(0.5);
  EXPECT_FALSE(pool->closed());
  EXPECT_FALSE(seal->activeSelf());
  EXPECT_TRUE(Near(ramps[0]->localScale(), {1.0f, 1.0f, 1.0f}));
  EXPECT_TRUE(Near(water->localPosition(), {1.0f, -3.0f, 2.0f}));

  // Out of the volume: back at height 0 (x and z kept), untilted, and the pool closes.
  body->MovePosition({15.0f, Position().y, 3.0f});
  w.Frames(1);
  EXPECT_FALSE(pool->playerEntered);
  EXPECT_TRUE(Near(Position(), {15.0f, 0.0f, 3.0f}));
  EXPECT_TRUE(SameRotation(vehicle->transform().rotation(), host::Quaternion::Identity()));
  EXPECT_TRUE(pool->closed());
  EXPECT_TRUE(seal->activeSelf());

  w.Seconds(0.5 - kFrame);
  for (host::Transform* ramp : ramps) {
    EXPECT_GT(ramp->localScale().x, 0.0f);
    EXPECT_LT(ramp->localScale().x, 1.0f);
  }
  w.Seconds(0.5);
  for (host::Transform* ramp : ramps) EXPECT_TRUE(Near(ramp->localScale(), {0.0f, 0.0f, 0.0f}));
  EXPECT_LT(water->localPosition().y, 0.0f);
  EXPECT_GT(water->localPosition().y, -3.0f);
  w.Seconds(1.0);
  // Only the height moves.
  EXPECT_TRUE(Near(water->localPosition(), {1.0f, 0.0f, 2.0f}));

  // Closed once: a further finish or exit starts nothing.
  zone->OnFinished.Raise();
  EXPECT_EQ(w.world.tweens().ActiveCount(), 0u);
}

TEST_F(PoolTest, FinishingOutsideClosesAtOnce) {
  MakeVehicle({30.0f, 0.0f, 0.0f});
  MakeFloor(-2.0f);
  MakePool();
  w.Frames(1);
  ASSERT_FALSE(pool->playerEntered);
  zone->OnFinished.Raise();
  EXPECT_TRUE(pool->closed());
  EXPECT_TRUE(seal->activeSelf());
  EXPECT_TRUE(Near(Position(), {30.0f, 0.0f, 0.0f}));
}

TEST_F(PoolTest, ASecondEnteredReportChangesNothing) {
  Build(-2.0f);
  host::GameObject* other = w.Make("Other");
  auto* otherBox = other->AddComponent<host::BoxCollider>();
  relay->OnTriggerEnteredEvent.Raise(*otherBox);
  EXPECT_TRUE(pool->playerEntered);
  EXPECT_EQ(pool->player.Get(), &vehicle->transform());
  EXPECT_EQ(pool->playerController.Get(), controller);
  w.Frames(2);
  EXPECT_NEAR(Position().y, -2.0f, 1e-4f);
  EXPECT_TRUE(Near(other->transform().position(), {0.0f, 0.0f, 0.0f}));
}

TEST_F(PoolTest, TheHelperNodeLivesAndDiesWithThePool) {
  Build(-2.0f);
  host::GameObject* upwards = w.world.Find("PoolUpwards");
  ASSERT_NE(upwards, nullptr);
  EXPECT_EQ(&upwards->transform(), pool->poolUpwards());
  EXPECT_EQ(pool->poolRotation()->parent(), pool->poolUpwards());
  host::Ref<host::GameObject> child(&pool->poolRotation()->gameObject());
  w.world.Destroy(poolGo);
  w.Frames(1);
  EXPECT_EQ(w.world.Find("PoolUpwards"), nullptr);
  EXPECT_FALSE(child);
  // The vehicle is left where it was; nothing calls the pool back.
  body->MovePosition({40.0f, 0.0f, 0.0f});
  w.Frames(2);
  EXPECT_TRUE(Near(Position(), {40.0f, 0.0f, 0.0f}));
}

// --- the bonus run ---------------------------------------------------------------------------------

class BonusRunTest : public ::testing::Test {
 protected:
  void MakeVehicle(const host::Vector3& at) {
    vehicle = w.Make("Vehicle");
    vehicle->SetTag("Player");
    vehicle->transform().SetPosition(at);
  }
  void MakeBar(const host::Vector3& goal) {
    destination = &w.Make("Finish")->transform();
    destination->SetPosition(goal);
    bar = w.Make("Bar");
    bar->SetActive(false);
    bar->AddComponent<host::RectTransform>();
    slider = bar->AddComponent<host::Slider>();
    progress = bar->AddComponent<BonusProgress>();
    progress->destination = destination;
    bar->SetActive(true);
  }
  void MoveTo(float z) {
    vehicle->transform().SetPosition({0.0f, 0.0f, z});
    w.Frames(1);
  }

  host::test::TestWorld w;
  host::GameObject* vehicle = nullptr;
  host::Transform* destination = nullptr;
  host::GameObject* bar = nullptr;
  host::Slider* slider = nullptr;
  BonusProgress* progress = nullptr;
};

TEST_F(BonusRunTest, TheBarFillsFromTheVehiclesStartToTheDestination) {
  // The start is 30 units from the origin: the bar still starts empty.
  MakeVehicle({0.0f, 0.0f, 30.0f});
  MakeBar({0.0f, 0.0f, 130.0f});
  EXPECT_FLOAT_EQ(progress->maxDistance, 100.0f);
  EXPECT_EQ(progress->player.Get(), &vehicle->transform());
  struct Case {
    float z;
    float value;
  };
  for (const Case c :
       {Case{30.0f, 0.0f}, Case{0.0f, 0.0f}, Case{80.0f, 0.5f}, Case{130.0f, 1.0f}, Case{150.0f, 0.8f}}) {
    SCOPED_TRACE(c.z);
    MoveTo(c.z);
    EXPECT_NEAR(slider->value(), c.value, 1e-5f);
  }

  // The level's start measures again from where the vehicle has just been put.
  vehicle->transform().SetPosition({0.0f, 0.0f, -70.0f});
  Level::OnStarted.Raise();
  EXPECT_FLOAT_EQ(progress->maxDistance, 200.0f);
  MoveTo(30.0f);
  EXPECT_NEAR(slider->value(), 0.5f, 1e-5f);
}

TEST_F(BonusRunTest, ARunWithoutLengthNeverDividesByZero) {
  MakeVehicle({5.0f, 0.0f, 5.0f});
  MakeBar({5.0f, 0.0f, 5.0f});
  EXPECT_EQ(progress->maxDistance, 0.0f);
  w.Frames(1);
  EXPECT_EQ(slider->value(), 1.0f);
  MoveTo(9.0f);
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_FALSE(std::isnan(progress->Progress()));
}

TEST_F(BonusRunTest, AtTheLevelsFinishTheBarShrinksAwayAndStopsListening) {
  MakeVehicle({0.0f, 0.0f, 0.0f});
  MakeBar({0.0f, 0.0f, 10.0f});
  Level::OnFinished.Raise();
  w.Seconds(0.25);
  EXPECT_GT(bar->transform().localScale().x, 0.0f);
  EXPECT_LT(bar->transform().localScale().x, 1.0f);
  w.Seconds(0.25);
  EXPECT_TRUE(Near(bar->transform().localScale(), {0.0f, 0.0f, 0.0f}));
  // No longer subscribed: a later level's events leave it alone.
  vehicle->transform().SetPosition({0.0f, 0.0f, -40.0f});
  Level::OnStarted.Raise();
  Level::OnFinished.Raise();
  EXPECT_FLOAT_EQ(progress->maxDistance, 10.0f);
  EXPECT_EQ(w.world.tweens().ActiveCount(), 0u);
  // Destroyed, it is never called back.
  w.world.Destroy(bar);
  w.Frames(1);
  Level::OnStarted.Raise();
  Level::OnFinished.Raise();
}

TEST(BonusMessageTest, HidesItselfTwoSecondsAfterCreation) {
  host::test::TestWorld w;
  w.Frames(10);  // created later than the world: the two seconds count from its creation
  host::GameObject* message = w.Make("Message");
  message->AddComponent<BonusMessage>();
  w.Seconds(2.0 - kFrame);
  EXPECT_TRUE(message->activeSelf());
  w.Frames(1);
  EXPECT_FALSE(message->activeSelf());
}

TEST(DestroyParentOnDestroyTest, DestroyingItTakesTheParentAlong) {
  host::test::TestWorld w;
  host::GameObject* parent = w.Make("Parent");
  host::GameObject* self = w.Make("Self", parent);
  host::GameObject* sibling = w.Make("Sibling", parent);
  self->AddComponent<DestroyParentOnDestroy>();
  host::Ref<host::GameObject> parentRef(parent);
  host::Ref<host::GameObject> siblingRef(sibling);
  w.world.Destroy(self);
  w.Frames(1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(siblingRef);

  // Asked directly: the parent and so itself, by the end of the frame.
  host::GameObject* parent2 = w.Make("Parent2");
  host::GameObject* self2 = w.Make("Self2", parent2);
  auto* component = self2->AddComponent<DestroyParentOnDestroy>();
  host::Ref<host::GameObject> parent2Ref(parent2);
  host::Ref<host::GameObject> self2Ref(self2);
  component->DestroySelfAndParent();
  EXPECT_TRUE(w.world.IsDestroying(*parent2) || parent2->isPendingDestroy());
  w.Frames(1);
  EXPECT_FALSE(parent2Ref);
  EXPECT_FALSE(self2Ref);

  // Destroying the parent first reaches the component as a child: nothing is destroyed twice.
  host::GameObject* parent3 = w.Make("Parent3");
  w.Make("Self3", parent3)->AddComponent<DestroyParentOnDestroy>();
  host::Ref<host::GameObject> parent3Ref(parent3);
  w.world.Destroy(parent3);
  w.Frames(1);
  EXPECT_FALSE(parent3Ref);
}

}  // namespace
