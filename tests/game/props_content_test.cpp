// The game's 3D props: the vehicle and its stamp head, the factories, the effects, the vehicle's
// animations and the zone tile looks, loaded from content/ as the game scene uses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "framework/utils/trigger_event.h"
#include "framework/utils/utils_types.h"
#include "game/rig/player_effects.h"
#include "game/rig/rig_types.h"
#include "game/rig/stamper.h"
#include "game/rig/stampers_manager.h"
#include "game/rig/stamping_smoke_emitter.h"
#include "game/rig/tiles_storage.h"
#include "game/rig/vibrator.h"
#include "game/supply/supply_types.h"
#include "game/supply/tiles_producer.h"
#include "game/supply/tiles_producer_v2.h"
#include "game/supply/tiles_stacker_robot.h"
#include "game/vehicle/player_controller.h"
#include "game/vehicle/vehicle_types.h"
#include "host/anim/anim_types.h"
#include "host/anim/animator.h"
#include "host/anim/animator_controller.h"
#include "host/content/content_loader.h"
#include "host/physics/collider.h"
#include "host/physics/physics_module.h"
#include "host/physics/rigidbody.h"
#include "host/render/material.h"
#include "host/render/mesh.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_system.h"
#include "host/render/render_types.h"
#include "host/render/texture.h"
#include "rig/rig_fixture.h"

namespace {

using host::GameObject;
using host::Vector3;

constexpr const char* kVehicle = "prefabs/game/vehicle.prefab.json";
constexpr const char* kStampHead = "prefabs/game/stamp_head.prefab.json";
constexpr const char* kConveyorFactory = "prefabs/game/conveyor_factory.prefab.json";
constexpr const char* kStackingFactory = "prefabs/game/stacking_factory.prefab.json";

// Fixture whose loader reads the real content folder named by STAMP_SOURCE_CONTENT_DIR and builds
// into the world of RigFixture. A test spawns a prefab, looks its parts up by component or by
// child path, and checks them as they stand or after some frames. The values checked are those
// saved in the content, so a change to a prefab or a material can fail a test here with no change
// to the code.
class PropsContent : public rigtest::RigFixture {
 protected:
  // Registration sits in the constructor so that it is done before a test body loads its first
  // prefab. A new component type used by one of these prefabs needs its own registering call added
  // here.
  PropsContent() {
    host::RegisterRenderTypes();
    host::RegisterAnimTypes();
    host::RegisterPhysicsTypes();
    Orvane::RegisterUtilsTypes();
    RegisterRigTypes();
    RegisterVehicleTypes();
    RegisterSupplyTypes();
  }

  // Loads a prefab and puts a fresh instance in the world. GoogleTest's fatal assertions can't be
  // used in a function that returns a value, so a failed load is recorded with EXPECT and nullptr
  // is returned; the caller must ASSERT on the result before using it. The error text is read only
  // when the check fails, since the streamed part of the macro does not run otherwise.
  GameObject* Spawn(const std::string& path) {
    auto prefab = loader.LoadPrefab(path);
    EXPECT_TRUE(prefab) << prefab.error().message;
    if (!prefab) return nullptr;
    return w.world.Instantiate(*prefab.value());
  }

  // Finds a descendant by its slash-separated path from the root, such as "Pivot/Smoke". A wrong
  // path fails the test but still returns nullptr, so callers that go on to use the transform
  // check it again with ASSERT.
  static host::Transform* Child(GameObject& root, std::string_view path) {
    host::Transform* t = root.transform().Find(path);
    EXPECT_NE(t, nullptr) << "no child '" << path << "' under " << root.name();
    return t;
  }

  // Must stay declared above the loader: members are built in order of declaration, and the loader
  // is given this source when it is built.
  host::FolderContentSource folder{STAMP_SOURCE_CONTENT_DIR};

  host::ContentLoader loader{w.world, folder};
};

// Compares axis by axis, with the limit itself allowed. The straight-line error can therefore be
// up to eps times √3, about 0.0017 for the default.
bool Near3(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

// Height counts too, so a distance from the pad to the raised belt end is longer than it would
// look on a map.
float Distance(const Vector3& a, const Vector3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST_F(PropsContent, EveryPrefabLoadsWithItsRootName) {
  const std::vector<std::pair<std::string, std::string>> prefabs = {
      {kVehicle, "Vehicle"},
      {kStampHead, "StampHead"},
      {kConveyorFactory, "ConveyorFactory"},
      {kStackingFactory, "StackingFactory"},
      {"prefabs/game/upgrade_station_slot.prefab.json", "UpgradeStationSlot"},
      {"prefabs/game/smoke_puff.prefab.json", "SmokePuff"},
      {"prefabs/game/upgrade_vfx.prefab.json", "UpgradeVFX"},
  };
  // ASSERT ends the test at the first prefab that does not load, while a wrong root name is only
  // recorded and the loop goes on to the next path.
  for (const auto& [path, name] : prefabs) {
    auto prefab = loader.LoadPrefab(path);
    ASSERT_TRUE(prefab) << prefab.error().message;
    EXPECT_EQ(prefab.value()->name(), name) << path;
  }
}

// A body with the vehicle's box drives at a prop from 6 units away: the solid ones stop it in front
// of them, the loading pad lets it in.
TEST_F(PropsContent, SolidPropsStopTheVehicleThePadLetsItIn) {
  struct Case {
    const char* prefab;
    Vector3 at;
    // Degrees about the vertical. The halls lie on the +z side of the factories' roots, so 180
    // brings them round to the body's side; 0 leaves the pad there instead.
    float yaw;
    float stopsAt;  // z of the body's centre where the prop's near face stops its box (half depth 0.9)
    bool solid;     // false: a pad, whose middle it must reach
  };
  // The sign's box is 0.16 deep, the trees' capsules 0.45 round; the factories, turned to face the
  // body with their hall, stop it at the hall (the conveyor's hall is 2.7 deep 3.9 behind the root,
  // the stacking one's 2.5 deep 3.3 behind).
  const std::vector<Case> cases = {
      {"prefabs/game/load_sign.prefab.json", {0, 0, 6}, 0, 6 - 0.08f - 0.9f, true},
      {"prefabs/game/tree.prefab.json", {0, 0, 6}, 0, 6 - 0.45f - 0.9f, true},
      {"prefabs/game/tree_small.prefab.json", {0, 0, 6}, 0, 6 - 0.45f - 0.9f, true},
      {kConveyorFactory, {0, 0, 10}, 180, 10 - 3.9f - 1.35f - 0.9f, true},
      {kStackingFactory, {0, 0, 10}, 180, 10 - 3.3f - 1.25f - 0.9f, true},
      {kConveyorFactory, {0, 0, 8}, 0, 8 - 2.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefab) + (c.solid ? "" : " (pad)"));
    GameObject* prop = Spawn(c.prefab);
    ASSERT_NE(prop, nullptr);
    // The body starts at the origin and moves along +z, so the prop must stand on that line. For
    // the turned conveyor factory the hall's centre comes to 10 - 3.9 = 6.1, its near face to
    // 4.75, and the body's centre stops at 3.85.
    prop->transform().SetPositionAndRotation(c.at, host::Quaternion::Euler(0, c.yaw, 0));
    GameObject* body = w.Make("Body");
    auto* rb = body->AddComponent<host::Rigidbody>();
    // Without gravity the body needs no ground to drive on, and its box keeps its height, from 0.1
    // to 1.3 above the origin. Frozen rotation keeps the box square to the prop, which the half
    // depth of 0.9 in stopsAt relies on.
    rb->SetUseGravity(false);
    rb->SetConstraints(host::RigidbodyConstraints::FreezeRotation);
    auto* box = body->AddComponent<host::BoxCollider>();
    box->SetCenter({0, 0.7f, 0});
    box->SetSize({1.8f, 1.2f, 1.8f});
    float reached = 0.0f;
    // At 4 units a second and 64 frames a second, 200 frames cover 12.5 units, enough to reach all
    // the stops. The loop ends early once the body is 2 units past the expected stop, so a prop
    // that fails to block shows up as a value far outside the tolerance.
    for (int i = 0; i < 200 && reached < c.stopsAt + 2.0f; ++i) {
      // Set again before each frame because contact with the prop takes the speed away; the body
      // has to keep pushing for the stop to mean anything.
      rb->SetVelocity({0, 0, 4});
      w.Frames(1);
      // Keeps the furthest point, so being pushed back out of the prop does not lower the result.
      reached = std::max(reached, body->transform().position().z);
    }
    if (c.solid) {
      EXPECT_NEAR(reached, c.stopsAt, 0.1f);
    } else {
      EXPECT_GT(reached, c.stopsAt);
    }
    // Both go at once, with no frame in between: the next case starts its body at the origin again
    // and puts its prop on the same line, where leftovers would block it.
    w.world.DestroyImmediate(body);
    w.world.DestroyImmediate(prop);
  }
}

TEST_F(PropsContent, VehicleIsWiredForTheSceneToFinish) {
  // Starts capturing before the spawn, so that the warning count at the end of the test covers the
  // loading of the prefab.
  host::test::LogCapture log;
  GameObject* v = Spawn(kVehicle);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->tag(), "Player");
  EXPECT_EQ(v->layer(), 0);

  auto* body = v->GetComponent<host::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_EQ(body->constraints(), host::RigidbodyConstraints::FreezeRotation);
  auto* box = v->GetComponent<host::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isTrigger());
  // The centre's height less half the box's height gives the underside. The body box in the test
  // above, with centre 0.7 and height 1.2, would give 0.1.
  EXPECT_GE(box->center().y - box->size().y / 2, 0.0f) << "the body's box must not reach under the ground";

  auto* pc = v->GetComponent<PlayerController>();
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->pivot.Get(), Child(*v, "Pivot"));
  ASSERT_EQ(pc->wheelTransforms.size(), 4U);
  // The wheels must hang directly under the pivot, not deeper, for this parent check to hold.
  for (const auto& wheel : pc->wheelTransforms) {
    ASSERT_NE(wheel.Get(), nullptr);
    EXPECT_EQ(wheel->parent(), pc->pivot.Get());
  }
  EXPECT_EQ(pc->upgradeButton.Get(), nullptr) << "the scene sets the upgrade buttons";

  auto* sm = v->GetComponent<StampersManager>();
  ASSERT_NE(sm, nullptr);
  EXPECT_EQ(sm->startStampersCount, 3);
  EXPECT_EQ(sm->stampersHolder.Get(), Child(*v, "Pivot/StampersHolder"));
  ASSERT_NE(sm->stamperPrefab.Get(), nullptr);
  EXPECT_EQ(sm->stamperPrefab->gameObject().name(), "StampHead");

  auto* storage = v->GetComponent<TilesStorage>();
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(storage->tilesHolder.Get(), Child(*v, "Pivot/TilesHolder"));
  ASSERT_NE(storage->tilePrefab.Get(), nullptr);
  EXPECT_GT(storage->tilePrefab->thickness, 0.0f);
  EXPECT_EQ(storage->maxCapacity, 200);
  // The three capacities fit together: 46 steps of 4 lead from 16 to exactly 200. Changing one of
  // them can leave a last step that overshoots the maximum.
  EXPECT_EQ(storage->currentCapacity, 16);
  EXPECT_EQ(storage->capacityUpgradeAmount, 4);

  auto* effects = v->GetComponent<PlayerEffects>();
  ASSERT_NE(effects, nullptr);
  ASSERT_NE(effects->upgradeVFX.Get(), nullptr);
  EXPECT_NE(effects->upgradeVFX->GetComponent<host::ParticleSystem>(), nullptr);
  // Each clone is destroyed after effectLifetime: not before its last spark has died.
  for (auto* burst : effects->upgradeVFX->GetComponentsInChildren<host::ParticleSystem>()) {
    float lastBurst = 0.0f;
    // A system may have several bursts at different times, so the latest one counts. With a last
    // burst at 0.2 s and sparks living up to 0.8 s, for example, the effect's lifetime would have
    // to be more than 1 s.
    for (const auto& b : burst->bursts) lastBurst = std::max(lastBurst, b.time);
    EXPECT_FALSE(burst->looping);
    EXPECT_GT(effects->effectLifetime, lastBurst + burst->startLifetime.max);
  }

  // The Vibrator replaces its transform's local rotation and ends at the identity. It therefore
  // needs a node of its own below the pivot, whose rotation nothing else relies on.
  host::Transform* shaker = Child(*v, "Pivot/Shaker");
  ASSERT_NE(shaker, nullptr);
  auto* vibrator = shaker->gameObject().GetComponent<Vibrator>();
  ASSERT_NE(vibrator, nullptr);
  EXPECT_GT(vibrator->stopDelay, 0.0f);
  EXPECT_GT(vibrator->strength, 0.0f);
  // The body (chassis, cab, rack: some 27 shapes of 12 or more triangles) is drawn from under the shaker.
  std::size_t bodyTriangles = 0;
  for (auto* r : shaker->gameObject().GetComponentsInChildren<host::MeshRenderer>()) {
    // The triangle list holds three indices per triangle, hence the division. Renderers with no
    // filter or no mesh are skipped and add nothing; the total must be above 27 × 12 = 324.
    if (host::MeshFilter* f = r->filter(); f != nullptr && f->sharedMesh() != nullptr)
      bodyTriangles += f->sharedMesh()->triangles().size() / 3;
  }
  EXPECT_GT(bodyTriangles, 27U * 12U) << "the body meshes shake with it";

  host::Transform* smoke = Child(*v, "Pivot/Smoke");
  ASSERT_NE(smoke, nullptr);
  auto* emitter = smoke->gameObject().GetComponent<StampingSmokeEmitter>();
  ASSERT_NE(emitter, nullptr);
  ASSERT_NE(emitter->stampingSmokePrefab.Get(), nullptr);
  // The emitter places its smoke effects at its own height whatever point it is given, so this
  // transform decides how high the smoke appears: just above the ground.
  EXPECT_GT(smoke->position().y, 0.0f);
  EXPECT_LT(smoke->position().y, 0.4f);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "content"), 0U);
}

// The heads are laid out by the stamp-head controller along the holder's x axis; this puts them
// there by hand so the geometry holds whatever the controller does.
TEST_F(PropsContent, HeadRaysFindTheCellsUnderAndAheadOfTheRow) {
  GameObject* v = Spawn(kVehicle);
  ASSERT_NE(v, nullptr);
  auto head = loader.LoadPrefab(kStampHead);
  ASSERT_TRUE(head) << head.error().message;
  host::Transform* holder = Child(*v, "Pivot/StampersHolder");
  ASSERT_NE(holder, nullptr);

  // Three positions, one spacing apart and centred on the holder, matching the starting count of
  // 3. Heads and cells from earlier rounds stay in the world.
  for (float x : {-StampersManager::kStamperSpacing, 0.0f, StampersManager::kStamperSpacing}) {
    GameObject* h = w.world.Instantiate(*head.value(), holder);
    h->transform().SetLocalPosition({x, 0, 0});
    auto* stamper = h->GetComponent<Stamper>();
    ASSERT_NE(stamper, nullptr);
    // 256 is 1 << 8, a mask with a single layer's bit. The raycasts below use this same mask, so
    // they hit the cells only if it includes the stamp cell layer.
    EXPECT_EQ(stamper->layerMask, 256);
    ASSERT_NE(stamper->tile.Get(), nullptr);
    ASSERT_NE(stamper->centerRaySource.Get(), nullptr);
    ASSERT_NE(stamper->frontRaySource.Get(), nullptr);
    host::Transform& center = *stamper->centerRaySource;
    host::Transform& front = *stamper->frontRaySource;
    EXPECT_TRUE(Near3(center.forward(), Vector3::Down())) << center.forward().x << " " << center.forward().y;
    EXPECT_TRUE(Near3(front.forward(), Vector3::Down()));
    // Holds only while the pivot and the holder add no sideways offset of their own, as the head
    // was placed at x in the holder's space.
    EXPECT_NEAR(center.position().x, x, 1e-4f);
    EXPECT_GT(front.position().z, center.position().z + 0.2f) << "the front ray looks ahead of the head";

    // One ground-level cell under the head, one ahead of it, both on the stamp cell layer.
    for (const Vector3& at : {center.position(), front.position()}) {
      GameObject* cell = w.Make("Cell");
      cell->SetLayer(StampedTile::kStampCellLayer);
      cell->transform().SetPosition({at.x, 0, at.z});
      auto* c = cell->AddComponent<host::BoxCollider>();
      c->SetCenter({0, 0.05f, 0});
      c->SetSize({0.45f, 0.1f, 0.45f});
    }
    // No frame runs between placing the cells and casting the rays, so the physics has to be told
    // of the new positions by hand.
    physics.SyncTransforms();
    host::RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(center.position(), center.forward(), hit, Stamper::kCenterRayLength,
                                static_cast<std::uint32_t>(stamper->layerMask)));
    // A ray straight down keeps its z, so the hit must lie right below the source. A tilted source
    // would move the point even if it still struck the cell.
    EXPECT_NEAR(hit.point.z, center.position().z, 1e-3f);
    EXPECT_GT(hit.distance, 0.1f) << "the ray starts above the cell";
    ASSERT_TRUE(physics.Raycast(front.position(), front.forward(), hit, Stamper::kFrontRayLength,
                                static_cast<std::uint32_t>(stamper->layerMask)));
    EXPECT_NEAR(hit.point.z, front.position().z, 1e-3f);
    // A tile seen by the front ray is ahead of the head's own cell, not the same one.
    EXPECT_GT(hit.point.z - center.position().z, 0.3f);
  }
}

// Drives the animator's parameters directly and compares the wheel's local up vector before and
// after. Speed 0 must hold the wheel still within the same state; speed 1 must turn it.
TEST_F(PropsContent, DrivingSpinsTheWheelsAtTheControllersRate) {
  host::test::LogCapture log;
  GameObject* v = Spawn(kVehicle);
  ASSERT_NE(v, nullptr);
  auto* animator = v->GetComponent<host::Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(animator->controller, nullptr);
  EXPECT_EQ(animator->controller->Validate(), "");
  host::Transform* wheel = Child(*v, "Pivot/WheelFL");
  ASSERT_NE(wheel, nullptr);
  // The controller sets the rate every frame from the joystick; here the test does.
  v->GetComponent<PlayerController>()->SetEnabled(false);
  // Lets the animator reach its Drive state before the state is checked and a wheel pose is taken
  // as the reference.
  w.Frames(2);
  EXPECT_TRUE(animator->IsInState("Drive"));

  animator->SetFloat("wheelsSpinningSpeed", 0.0f);
  const host::Quaternion still = wheel->localRotation();
  w.Frames(8);
  EXPECT_TRUE(Near3(wheel->localRotation() * Vector3::Up(), still * Vector3::Up()));

  animator->SetFloat("wheelsSpinningSpeed", 1.0f);
  // A short run is enough, and a comparison of up vectors could not tell a whole number of turns
  // from no turn at all.
  w.Frames(4);
  const Vector3 up = wheel->localRotation() * Vector3::Up();
  EXPECT_FALSE(Near3(up, still * Vector3::Up(), 0.05f)) << "the wheel turns";
  // A turn about x leaves the up vector without an x part: after 30° it is 0.87 along y and 0.5
  // along z in size. An x part would mean the wheel wobbles.
  EXPECT_NEAR(up.x, 0.0f, 1e-4f) << "about its axle (x) only";
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "anim."), 0U);
}

TEST_F(PropsContent, StampingPressesTheRowAndCallsTheEffectsOnTheController) {
  host::test::LogCapture log;
  GameObject* v = Spawn(kVehicle);
  ASSERT_NE(v, nullptr);
  // The clip's event reaches the component through an operation looked up by name. Renaming it in
  // the code without the clip, or the other way round, breaks the effects without a build error.
  ASSERT_TRUE(v->GetComponent<StampersManager>()->type().HasCall("PlayStampEffects"));
  auto* animator = v->GetComponent<host::Animator>();
  host::Transform* holder = Child(*v, "Pivot/StampersHolder");
  ASSERT_NE(holder, nullptr);
  // The rest height is read after the animator has run for a frame, so it is the height the
  // driving pose gives, which the last check compares with again.
  w.Frames(1);
  const float rest = holder->localPosition().y;

  animator->SetBool("isStamping", true);
  float lowest = rest;
  for (int i = 0; i < 40; ++i) {  // a little over two presses
    w.Frames(1);
    // The press goes down and up again, so the lowest height over the whole run is kept; the last
    // frame alone could fall anywhere in the cycle. It must end up between 0.1 and 0.3 below rest.
    lowest = std::min(lowest, holder->localPosition().y);
  }
  EXPECT_TRUE(animator->IsInState("Stamp"));
  EXPECT_LT(lowest, rest - 0.1f);
  EXPECT_GT(lowest, rest - 0.3f) << "the heads stay above the cells' rays start";
  // The event found a component with the operation (else the animator warns "anim.event").
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "anim."), 0U);

  animator->SetBool("isStamping", false);
  w.Frames(2);
  EXPECT_TRUE(animator->IsInState("Drive"));
  EXPECT_NEAR(holder->localPosition().y, rest, 1e-4f) << "driving holds the row up";
}

TEST_F(PropsContent, FactoryArmsRestAtTheirBeltsEnd) {
  for (const char* path : {kConveyorFactory, kStackingFactory}) {
    SCOPED_TRACE(path);
    GameObject* f = Spawn(path);
    ASSERT_NE(f, nullptr);
    host::Transform* robot = Child(*f, "Robot");
    host::Transform* end = Child(*f, "ConveyorEnd");
    host::Transform* start = Child(*f, "ConveyorStart");
    ASSERT_TRUE(robot && end && start);
    auto* arm = robot->gameObject().GetComponent<TilesStackerRobot>();
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(arm->claws.Get(), nullptr);
    EXPECT_GT(arm->rotateSpeed, 0.0f);
    // The claws' resting place and the belt's end are set separately in the prefab. Moving one
    // without the other would leave the arm reaching for tiles away from where they arrive.
    EXPECT_LT(Distance(arm->claws->position(), end->position()), 0.45f);
    EXPECT_GT(Distance(start->position(), end->position()), 1.5f);
    EXPECT_GT(end->position().y, 0.3f) << "tiles ride on the belt, above the ground";
    // The two factories spawn in the same place, so the first is removed, with a frame to finish
    // it, before the second is loaded.
    w.world.Destroy(f);
    w.Frames(1);
  }
}

TEST_F(PropsContent, ConveyorFactoryLoadsOnlyTheVehicleOnItsPad) {
  GameObject* f = Spawn(kConveyorFactory);
  ASSERT_NE(f, nullptr);
  auto* producer = f->GetComponent<TilesProducerV2>();
  ASSERT_NE(producer, nullptr);
  EXPECT_EQ(producer->poolSize, 40);
  ASSERT_NE(producer->tilePrefab.Get(), nullptr);
  ASSERT_NE(producer->tilesHolder.Get(), nullptr);
  ASSERT_NE(producer->robot.Get(), nullptr);
  ASSERT_NE(producer->trigger.Get(), nullptr);
  EXPECT_EQ(producer->trigger->gameObject().name(), "LoadingArea");
  // The filter must hold exactly this one tag. It is the tag the vehicle prefab carries, and
  // changing it in one place alone would stop the pad from answering the vehicle.
  EXPECT_EQ(producer->trigger->TagFilter, std::vector<std::string>{"Player"});
  auto* volume = producer->trigger->gameObject().GetComponent<host::BoxCollider>();
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->isTrigger());
  // The vehicle's box is 1.8 wide and deep, so a pad of 2.5 leaves at least 0.35 free on each side
  // when the vehicle stands in the middle.
  EXPECT_GE(volume->size().x, 2.5f);
  EXPECT_GE(volume->size().z, 2.5f);
  // The pad reaches close to the belt's end, so a tile's flight to the vehicle is short.
  const Vector3 pad = producer->trigger->transform().position();
  EXPECT_LT(Distance(pad, producer->conveyorEnd->position()), 3.0f);
}

TEST_F(PropsContent, StackingFactoryHasRoomForItsStartingTiles) {
  GameObject* f = Spawn(kStackingFactory);
  ASSERT_NE(f, nullptr);
  auto* producer = f->GetComponent<TilesProducer>();
  ASSERT_NE(producer, nullptr);
  ASSERT_GE(producer->stackPositions.size(), 3U);
  ASSERT_LE(producer->stackPositions.size(), 4U);
  // A set drops repeats, so if two entries named the same transform it would end up smaller than
  // the list, and two stacks would share one spot.
  std::set<const host::Transform*> distinct;
  for (const auto& s : producer->stackPositions) {
    ASSERT_NE(s.Get(), nullptr);
    distinct.insert(s.Get());
    EXPECT_GT(s->position().y, 0.0f) << "stacks stand on their pallets";
  }
  EXPECT_EQ(distinct.size(), producer->stackPositions.size());
  EXPECT_GT(producer->maxTilesPerStack, 0);
  // Room is the tiles per stack times the number of stacks: three stacks of 10 would take at most
  // 30 starting tiles. The count is cast so that the product and the comparison stay signed.
  EXPECT_LE(producer->startingTilesCount,
            producer->maxTilesPerStack * static_cast<std::int32_t>(producer->stackPositions.size()));
  EXPECT_GT(producer->producingDelay, 0.0f);
  EXPECT_GT(producer->conveyorSpeed, 0.0f);
}

TEST_F(PropsContent, SixZoneTileLooksEachHaveTheirOwnPicture) {
  std::set<std::string> files;
  for (int i = 1; i <= 6; ++i) {
    const std::string path = "game/props/materials/zone_tile_" + std::to_string(i) + ".json";
    auto m = loader.Load<host::Material>(path);
    ASSERT_TRUE(m) << m.error().message;
    ASSERT_NE(m.value()->baseMap, nullptr) << path;
    EXPECT_EQ(m.value()->baseMap->width(), 128);
    EXPECT_EQ(m.value()->baseMap->height(), 128);
    // Collects the pictures' file names, not their pixels: six materials pointing at one file
    // would leave a single entry. Two files with the same image would still count as two.
    files.insert(m.value()->baseMap->file);
  }
  EXPECT_EQ(files.size(), 6U);
  // These materials need only load; they are not required to have a picture.
  for (const char* name : {"ground", "path", "zone_frame"}) {
    auto m = loader.Load<host::Material>(std::string("game/props/materials/") + name + ".json");
    EXPECT_TRUE(m) << m.error().message;
  }
}

TEST_F(PropsContent, SmokeWaitsForItsEmitterAndTheUpgradeBurstEndsByItself) {
  GameObject* smokeGo = Spawn("prefabs/game/smoke_puff.prefab.json");
  GameObject* vfxGo = Spawn("prefabs/game/upgrade_vfx.prefab.json");
  ASSERT_TRUE(smokeGo && vfxGo);
  auto* smoke = smokeGo->GetComponent<host::ParticleSystem>();
  w.Seconds(0.5);
  EXPECT_FALSE(smoke->IsAlive()) << "no smoke until the emitter plays it";
  smoke->Play();
  w.Seconds(0.5);
  EXPECT_GT(smoke->particleCount(), 0U);
  smoke->Stop();
  // Stopping ends the emission, and the wait gives the puffs already in the air time to fade
  // before the state is checked.
  w.Seconds(1.5);
  EXPECT_TRUE(smoke->isStopped());

  // The test never plays these systems itself. They were spawned together with the smoke, so by
  // the final check they have had 0.5 + 0.5 + 1.5 + 3.0 = 5.5 s to run and stop by themselves,
  // which a looping one would not do.
  std::vector<host::ParticleSystem*> bursts = vfxGo->GetComponentsInChildren<host::ParticleSystem>();
  ASSERT_FALSE(bursts.empty());
  for (auto* b : bursts) {
    EXPECT_FALSE(b->looping);
  }
  w.Seconds(3.0);
  for (auto* b : bursts) {
    EXPECT_TRUE(b->isStopped());
  }
}

}  // namespace
