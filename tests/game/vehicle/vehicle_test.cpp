// Steering the vehicle: the joystick on a real canvas, the pointer projection through a real
// camera, the controller on a real Bullet body, all fed by a scripted pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "common/test_world.h"
#include "game/economy/upgrade_button.h"
#include "game/flow/bonus_level.h"
#include "game/flow/level.h"
#include "game/rig/player_effects.h"
#include "game/vehicle/engine_sound.h"
#include "game/vehicle/joystick.h"
#include "game/vehicle/player_controller.h"
#include "game/vehicle/pointer_relocator.h"
#include "game/vehicle/vehicle_types.h"
#include "host/anim/animator.h"
#include "host/anim/animator_controller.h"
#include "host/app/screen.h"
#include "host/content/content_source.h"
#include "host/input/input.h"
#include "host/input/scripted_input_source.h"
#include "host/physics/collider.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/render/camera.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/image.h"
#include "host/ui/pointer_event_binding.h"
#include "host/ui/rect_transform.h"
#include "host/ui/ui_module.h"
#include "host/ui/ui_system.h"

namespace {

using host::test::Near;

// Marks the clones of the upgrade effect.
class UpgradeVfxMarker : public host::Component {};

class VehicleTest : public ::testing::Test {
 protected:
  static constexpr float kCanvasScale = 2.0f;    // pixels per canvas unit
  static constexpr float kMaxDistance = 100.0f;  // canvas units: 200 pixels
  static constexpr host::Vector2 kCentre{360.0f, 640.0f};
  static constexpr float kStartSpeed = 5.0f;

  VehicleTest() {
    host::RegisterUiTypes();
    RegisterVehicleTypes();
    w.world.screen().SetSize(720, 1280);
    physics.Attach(w.world);
    physics.SetGravity({0.0f, 0.0f, 0.0f});
    input.SetSource(&script);
    w.world.AddSystem(&input);  // samples before the user interface dispatches
    w.world.SetService<host::Input>(&input);
    w.world.SetService<host::ContentSource>(&content);  // fonts
    ui.Install(w.world);
    w.world.time().SetFixedDeltaTime(static_cast<float>(host::test::TestWorld::kFrame));
  }
  ~VehicleTest() override {
    physics.Detach();
    w.world.SetService<host::Input>(nullptr);
  }

  // The vehicle first and the pointer projection after it, so only the execution order puts the
  // projection's Update first.
  void Build(bool withControls = true) {
    MakeVehicle();
    if (withControls) {
      MakeCamera();
      MakeCanvas();
    }
    w.Frames(1);  // every Start has run
  }

  void MakeVehicle() {
    button = w.Make("SpeedButton")->AddComponent<UpgradeButton>();
    vfx = w.Template("UpgradeVfx");
    vfx->AddComponent<UpgradeVfxMarker>();

    vehicle = w.Make("Vehicle");
    vehicle->SetActive(false);
    vehicle->SetTag("Player");
    collider = vehicle->AddComponent<host::BoxCollider>();
    body = vehicle->AddComponent<host::Rigidbody>();
    body->SetUseGravity(false);
    animator = vehicle->AddComponent<host::Animator>();
    auto controllerAsset = std::make_shared<host::AnimatorController>();
    controllerAsset->parameters.push_back({"wheelsSpinningSpeed", host::AnimatorParameterType::Float, 0.0f});
    animator->controller = controllerAsset;
    auto* effects = vehicle->AddComponent<PlayerEffects>();
    effects->upgradeVFX = vfx;
    pivot = &w.Make("Pivot", vehicle)->transform();
    player = vehicle->AddComponent<PlayerController>();
    player->startMoveSpeed = kStartSpeed;
    player->maxMoveSpeed = 8.0f;
    player->rotateSpeed = 360.0f;
    player->pivot = pivot;
    player->upgradeButton = button;
    for (const float x : {-1.0f, 1.0f}) {
      host::Transform& wheel = w.Make("Wheel", &pivot->gameObject())->transform();
      wheel.SetLocalPosition({x, 0.0f, 0.5f});
      player->wheelTransforms.emplace_back(&wheel);
    }
    vehicle->SetActive(true);
  }

  // A camera high above the origin looking straight down (screen up = world +z), the local
  // pointer 5 units in front of it, the world pointer at the origin unrotated.
  void MakeCamera() {
    host::GameObject* cam = w.Make("Main Camera");
    cam->SetTag(host::Camera::kMainCameraTag);
    cam->transform().SetPosition({0.0f, 20.0f, 0.0f});
    cam->transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    cam->AddComponent<host::Camera>();
    localPointer = &w.Make("LocalPointer", cam)->transform();
    localPointer->SetLocalPosition({0.0f, 0.0f, 5.0f});
    worldPointer = &w.Make("WorldPointer")->transform();

    host::GameObject* go = w.Make("PointerRelocator");
    go->SetActive(false);
    relocator = go->AddComponent<PointerRelocator>();
    relocator->localPointer = localPointer;
    relocator->worldPointer = worldPointer;
    go->SetActive(true);
  }

  // A canvas at scale 2 holding the full-screen joystick panel (circle and dot under it) and a
  // button drawn over the panel in the lower left corner.
  void MakeCanvas() {
    host::GameObject* canvasGo = w.Make("Canvas");
    canvasGo->AddComponent<host::RectTransform>();
    canvasGo->AddComponent<host::Canvas>()->constantScaleFactor = kCanvasScale;

    host::GameObject* panel = w.Make("JoystickPanel", canvasGo);
    panel->SetActive(false);
    auto* panelRt = panel->AddComponent<host::RectTransform>();
    panelRt->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    panelRt->SetSizeDelta({0.0f, 0.0f});
    panel->AddComponent<host::Image>()->color.a = 0.01f;
    circle = MakeImage("Circle", panel, {0.0f, 0.0f}, 120.0f);
    dot = MakeImage("Dot", &circle->gameObject(), {0.5f, 0.5f}, 40.0f);
    joystick = panel->AddComponent<Joystick>();
    joystick->maxDistance = kMaxDistance;
    joystick->circleImage = circle;
    joystick->dotImage = dot;
    auto* binding = panel->AddComponent<host::PointerEventBinding>();
    binding->target = joystick;
    binding->pointerDown = "PointerPressed";
    binding->pointerUp = "PointerReleased";
    panel->SetActive(true);

    host::Image* face = MakeImage("HudButton", canvasGo, {0.0f, 0.0f}, 100.0f);
    face->rectTransform()->SetAnchoredPosition({50.0f, 50.0f});  // covers pixels 0..200
    face->gameObject().AddComponent<host::Button>();
  }

  host::Image* MakeImage(const std::string& name, host::GameObject* parent, host::Vector2 anchor, float size) {
    host::GameObject* go = w.Make(name, parent);
    auto* rt = go->AddComponent<host::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta({size, size});
    return go->AddComponent<host::Image>();
  }

  // Presses at `at` this frame and moves by `offset` pixels the next.
  void PressAndDrag(host::Vector2 at, host::Vector2 offset) {
    const std::int64_t f = input.frameCount();
    script.Press(f, at).Move(f + 1, at + offset);
    w.Frames(2);
  }
  void Release() {
    script.Release(input.frameCount(), input.pointerPosition());
    w.Frames(1);
  }
  host::RectTransform* DotRect() const { return dot->GetComponent<host::RectTransform>(); }
  float Wheels() const { return animator->GetFloat("wheelsSpinningSpeed"); }

  // Services outlive the world's objects.
  host::PhysicsWorld physics;
  host::ScriptedInputSource script;
  host::Input input;
  host::UiSystem ui;
  host::FolderContentSource content{STAMP_SOURCE_CONTENT_DIR};
  host::test::TestWorld w;

  UpgradeButton* button = nullptr;
  host::GameObject* vfx = nullptr;
  host::GameObject* vehicle = nullptr;
  host::BoxCollider* collider = nullptr;
  host::Rigidbody* body = nullptr;
  host::Animator* animator = nullptr;
  host::Transform* pivot = nullptr;
  PlayerController* player = nullptr;
  host::Transform* localPointer = nullptr;
  host::Transform* worldPointer = nullptr;
  PointerRelocator* relocator = nullptr;
  Joystick* joystick = nullptr;
  host::Image* circle = nullptr;
  host::Image* dot = nullptr;
};

TEST_F(VehicleTest, PressWithoutMovingShowsTheJoystickAtTheFingerAndStaysIdle) {
  Build();
  EXPECT_FALSE(circle->enabled());
  EXPECT_FALSE(dot->enabled());
  const host::Vector2 at{500.0f, 300.0f};
  PressAndDrag(at, {0.0f, 0.0f});
  EXPECT_TRUE(joystick->isDragging);
  EXPECT_TRUE(circle->enabled());
  EXPECT_TRUE(dot->enabled());
  EXPECT_TRUE(Near(circle->transform().position(), {at.x, at.y, 0.0f}));
  EXPECT_TRUE(DotRect()->anchoredPosition() == host::Vector2(0.0f, 0.0f));
  EXPECT_EQ(joystick->GetSpeedMultiplier(), 0.0f);
  EXPECT_TRUE(Near(joystick->GetNormalizedVector(), {0.0f, 0.0f, 0.0f}));
  w.Frames(2);
  EXPECT_TRUE(Near(body->velocity(), {0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(Wheels(), 0.0f);
}

// The pull gates and scales the speed; the world pointer gives the direction (a drag to the right
// drives along world +x). Pixels are twice the canvas units.
TEST_F(VehicleTest, PullThresholdAndReach) {
  struct Case {
    float pixels;  // to the right of the press
    float pull;
    bool drives;
  };
  const Case cases[] = {
      {10.0f, 0.05f, false},  // 5 %
      {20.0f, 0.1f, true},    // exactly 10 %
      {100.0f, 0.5f, true},
      {600.0f, 1.0f, true},  // beyond the reach: the dot stays on the circle
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels);
    PressAndDrag(kCentre, {c.pixels, 0.0f});
    w.Frames(1);  // a physics step with this frame's velocity
    EXPECT_FLOAT_EQ(joystick->GetSpeedMultiplier(), c.pull);
    const float dotUnits = std::min(c.pixels / kCanvasScale, kMaxDistance);
    EXPECT_NEAR(DotRect()->anchoredPosition().x, dotUnits, 1e-3f);
    EXPECT_TRUE(Near(joystick->GetNormalizedVector(), {1.0f, 0.0f, 0.0f}));
    const float speed = c.drives ? c.pull * kStartSpeed : 0.0f;
    EXPECT_TRUE(Near(body->velocity(), {speed, 0.0f, 0.0f}, 1e-3f));
    EXPECT_EQ(Wheels(), c.drives ? 1.0f : 0.0f);
    Release();
    w.Frames(1);
  }
}

TEST_F(VehicleTest, ReleaseStopsTheWheelsAtOnceAndTheBodyAtTheNextStep) {
  Build();
  PressAndDrag(kCentre, {0.0f, 300.0f});
  w.Frames(1);
  ASSERT_GT(body->velocity().z, 0.0f);
  ASSERT_EQ(Wheels(), 1.0f);
  const host::Vector3 moving = body->velocity();
  Release();
  EXPECT_EQ(Wheels(), 0.0f);
  EXPECT_TRUE(Near(player->moveDelta, {0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(Near(body->velocity(), moving));  // this frame's step ran before the release
  EXPECT_FALSE(joystick->isDragging);
  EXPECT_FALSE(circle->enabled());
  EXPECT_EQ(joystick->GetSpeedMultiplier(), 0.0f);
  w.Frames(1);
  EXPECT_TRUE(Near(body->velocity(), {0.0f, 0.0f, 0.0f}));
}

// The circle goes where the press event says, whatever the input service holds.
TEST_F(VehicleTest, TheJoystickTakesItsPressPointFromThePressEvent) {
  Build();
  host::PointerEventData e;
  e.position = e.pressPosition = {300.0f, 700.0f};
  joystick->GetComponent<host::PointerEventBinding>()->OnPointerDown(e);
  EXPECT_TRUE(joystick->isDragging);
  EXPECT_TRUE(circle->enabled());
  EXPECT_TRUE(Near(circle->transform().position(), {300.0f, 700.0f, 0.0f}));
}

// A joystick panel switched off mid-press hears no release: the press ends with it, so the
// vehicle stops and a later press elsewhere cannot drive.
TEST_F(VehicleTest, SwitchingThePanelOffMidPressEndsThePress) {
  Build();
  PressAndDrag(kCentre, {0.0f, 300.0f});
  w.Frames(1);
  ASSERT_GT(body->velocity().z, 0.0f);
  joystick->gameObject().SetActive(false);
  EXPECT_FALSE(joystick->isDragging);
  EXPECT_EQ(joystick->GetSpeedMultiplier(), 0.0f);
  w.Frames(2);
  EXPECT_TRUE(Near(body->velocity(), {0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(Wheels(), 0.0f);
}

TEST_F(VehicleTest, ThePressFrameChangesNothing) {
  Build();
  player->moveDelta = {1.0f, 0.0f, 2.0f};
  animator->SetFloat("wheelsSpinningSpeed", 0.5f);
  // Press and move far in the same frame: the joystick is pulled fully, the vehicle still waits.
  script.Press(input.frameCount(), kCentre).Move(input.frameCount(), kCentre + host::Vector2{0.0f, 400.0f});
  w.Frames(1);
  EXPECT_EQ(joystick->GetSpeedMultiplier(), 1.0f);
  EXPECT_TRUE(Near(circle->transform().position(), {kCentre.x, kCentre.y, 0.0f}));  // where the finger went down
  EXPECT_TRUE(Near(player->moveDelta, {1.0f, 0.0f, 2.0f}));
  EXPECT_EQ(Wheels(), 0.5f);
  EXPECT_TRUE(Near(player->firstPointerPos, relocator->GetWorldPointerPos()));
}

// Dragging up the screen puts the world pointer along its forward axis, right along its right
// axis; the vehicle follows in the same frame (the projection runs first) and its body turns.
TEST_F(VehicleTest, PointerProjectionMapsScreenDragsOntoTheGround) {
  Build();
  const std::int64_t f = input.frameCount();
  script.Press(f, kCentre).Move(f + 1, kCentre + host::Vector2{0.0f, 100.0f});
  w.Frames(1);
  // At the screen centre the ray runs along the camera's axis through the local pointer.
  EXPECT_TRUE(Near(localPointer->localPosition(), {0.0f, 0.0f, 5.0f}));
  EXPECT_TRUE(Near(relocator->GetWorldPointerPos(), {0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(Near(relocator->plane.normal, -localPointer->forward()));
  w.Frames(1);
  const host::Vector3 up = relocator->GetWorldPointerPos();
  EXPECT_GT(up.z, 0.0f);
  EXPECT_NEAR(up.x, 0.0f, 1e-4f);
  EXPECT_NEAR(up.z, localPointer->localPosition().y, 1e-4f);
  EXPECT_NEAR(localPointer->localPosition().z, 5.0f, 1e-4f);  // stays in its plane
  // This frame's pointer already gave the direction.
  EXPECT_GT(player->moveDelta.z, 0.0f);
  EXPECT_NEAR(player->moveDelta.x, 0.0f, 1e-4f);
  Release();

  // A turned world pointer turns the mapping with it: forward is now world +x.
  worldPointer->SetEulerAngles({0.0f, 90.0f, 0.0f});
  PressAndDrag(kCentre, {0.0f, 300.0f});
  EXPECT_GT(relocator->GetWorldPointerPos().x, 0.0f);
  EXPECT_NEAR(relocator->GetWorldPointerPos().z, 0.0f, 1e-4f);
  EXPECT_GT(player->moveDelta.x, 0.0f);
  w.Seconds(1.0);  // 360 °/s: the body has turned to face +x
  EXPECT_TRUE(Near(pivot->forward(), {1.0f, 0.0f, 0.0f}, 1e-3f));
}

// The first frame that drives turns the body towards the drag by at most rotateSpeed times the
// frame's length, and a turn faster than needed stops at the drag's direction.
TEST_F(VehicleTest, TheFirstDrivingFrameTurnsAtMostRotateSpeed) {
  struct Case {
    float rotateSpeed;  // degrees per second
    float turned;       // degrees after the first driving frame
  };
  const float frame = static_cast<float>(host::test::TestWorld::kFrame);
  const Case cases[] = {{360.0f, 360.0f * frame}, {90.0f, 90.0f * frame}, {1.0e6f, 90.0f}};
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotateSpeed);
    pivot->SetLocalRotation(host::Quaternion::Identity());
    player->rotateSpeed = c.rotateSpeed;
    PressAndDrag(kCentre, {300.0f, 0.0f});  // the press frame, then one frame driving along +x
    ASSERT_GT(player->moveDelta.x, 0.0f);
    float degrees = 0.0f;
    host::Vector3 axis;
    pivot->localRotation().ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, c.turned, 1e-2f);
    EXPECT_TRUE(Near(axis, host::Vector3::Up(), 1e-3f));
    Release();
    w.Frames(1);
  }
}

TEST_F(VehicleTest, APressOnAButtonAboveThePanelNeverDrives) {
  Build();
  PressAndDrag({100.0f, 100.0f}, {400.0f, 400.0f});
  w.Frames(2);
  EXPECT_FALSE(joystick->isDragging);
  EXPECT_FALSE(circle->enabled());
  EXPECT_TRUE(Near(player->moveDelta, {0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(Near(body->velocity(), {0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(Wheels(), 0.0f);
}

TEST_F(VehicleTest, MoveSpeedFollowsTheUpgradeLevel) {
  struct Case {
    std::int32_t level;
    float start;
    float expected;
    const char* logged;
  };
  const Case cases[] = {
      {1, 5.0f, 5.0f, "vehicle.move_speed: 5"},
      {3, 5.0f, 5.5125f, "vehicle.move_speed: 5.512"},  // 5.5125 to single precision
      {20, 5.0f, 8.0f, "vehicle.move_speed: 8"},        // past the maximum
      {1, 12.0f, 8.0f, "vehicle.move_speed: 8"},        // capped even at level 1
      // A corrupt save's lowest level: no int32 overflow forming the exponent, no speed.
      {std::numeric_limits<std::int32_t>::min(), 5.0f, 0.0f, "vehicle.move_speed: 0"},
  };
  Build(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    host::test::LogCapture log;
    button->currentLevel = c.level;
    player->startMoveSpeed = c.start;
    player->CalculateMoveSpeed();
    EXPECT_FLOAT_EQ(player->moveSpeed, c.expected);
    EXPECT_EQ(log.Count(host::LogLevel::Info, c.logged), 1u);
  }
}

TEST_F(VehicleTest, AnUpgradeRecomputesTheSpeedAndPlaysOneEffectPerWheel) {
  Build(false);
  EXPECT_FLOAT_EQ(player->moveSpeed, kStartSpeed);
  button->currentLevel = 2;
  button->OnUpgraded.Raise();
  EXPECT_FLOAT_EQ(player->moveSpeed, 5.25f);
  const auto clones = w.world.FindObjectsOfType<UpgradeVfxMarker>();
  ASSERT_EQ(clones.size(), 2u);
  for (std::size_t i = 0; i < clones.size(); ++i) {
    EXPECT_TRUE(Near(clones[i]->transform().position(), player->wheelTransforms[i].Get()->position()));
  }
}

TEST_F(VehicleTest, LevelEndShrinksAndLevelStartRestores) {
  Build(false);
  EXPECT_FALSE(collider->isTrigger());
  // Parked somewhere, turned, kinematic and disabled, as the station or the bonus finish leave it.
  vehicle->transform().SetPosition({4.0f, 0.0f, -3.0f});
  pivot->SetLocalEulerAngles({0.0f, 70.0f, 0.0f});
  body->SetIsKinematic(true);
  player->SetEnabled(false);
  EXPECT_TRUE(collider->isTrigger());

  Level::OnFinished.Raise();
  w.Seconds(0.25);
  EXPECT_LT(vehicle->transform().localScale().x, 1.0f);
  EXPECT_GT(vehicle->transform().localScale().x, 0.0f);
  w.Seconds(0.25);
  EXPECT_TRUE(Near(vehicle->transform().localScale(), {0.0f, 0.0f, 0.0f}));

  Level::OnStarted.Raise();
  EXPECT_TRUE(player->enabled());
  EXPECT_FALSE(collider->isTrigger());
  EXPECT_FALSE(body->isKinematic());
  EXPECT_TRUE(Near(vehicle->transform().position(), {0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(Near(vehicle->transform().localScale(), {1.0f, 1.0f, 1.0f}));
  EXPECT_TRUE(host::test::SameRotation(pivot->localRotation(), host::Quaternion::Identity()));

  // A level that starts while the shrink still runs stops it.
  Level::OnFinished.Raise();
  w.Frames(4);
  Level::OnStarted.Raise();
  w.Seconds(0.5);
  EXPECT_TRUE(Near(vehicle->transform().localScale(), {1.0f, 1.0f, 1.0f}));

  // Gone: the level events no longer reach it.
  w.world.DestroyImmediate(vehicle);
  Level::OnStarted.Raise();
  Level::OnFinished.Raise();
  button->OnUpgraded.Raise();
}

TEST_F(VehicleTest, ABonusLevelsEndLeavesTheVehicleAsItIs) {
  Build(false);
  host::GameObject* levelGo = w.Make("Bonus");
  levelGo->AddComponent<BonusLevel>();
  levelGo->SetActive(false);  // the running level, without running it
  ASSERT_TRUE(Level::IsBonusLevel());
  Level::OnFinished.Raise();
  EXPECT_EQ(w.world.tweens().ActiveCount(), 0u);
  w.Seconds(0.5);
  EXPECT_TRUE(Near(vehicle->transform().localScale(), {1.0f, 1.0f, 1.0f}));
}

TEST_F(VehicleTest, WithoutJoystickOrProjectionTheVehicleStaysIdle) {
  host::test::LogCapture log;
  Build(false);
  script.Press(input.frameCount(), kCentre).Move(input.frameCount() + 1, kCentre + host::Vector2{0.0f, 300.0f});
  w.Frames(5);
  EXPECT_TRUE(Near(body->velocity(), {0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(Wheels(), 0.0f);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "vehicle.no_controls"), 1u);
}

}  // namespace

// With a ramp the speed climbs from standstill by moveSpeed per accelerationSeconds, never past
// the pull's speed; a release drops it to nothing, so the next drag starts slow again.
TEST_F(VehicleTest, TheSpeedRampsUpFromStandstillAndARelaunchStartsAgain) {
  Build();
  player->accelerationSeconds = 0.5f;
  const float dt = static_cast<float>(host::test::TestWorld::kFrame);
  const float perFrame = kStartSpeed / 0.5f * dt;
  PressAndDrag(kCentre, {0.0f, 300.0f});  // a full pull: the first driving frame has one step of speed
  EXPECT_NEAR(player->moveDelta.Magnitude(), perFrame, 1e-4f);
  w.Frames(3);
  EXPECT_NEAR(player->moveDelta.Magnitude(), 4.0f * perFrame, 1e-4f);
  w.Seconds(1.0);
  EXPECT_NEAR(player->moveDelta.Magnitude(), kStartSpeed, 1e-4f);  // capped at the full pull's speed

  // Pulling back to half slows down at once.
  script.Move(input.frameCount(), kCentre + host::Vector2{0.0f, 100.0f});
  w.Frames(1);
  EXPECT_NEAR(player->moveDelta.Magnitude(), 0.5f * kStartSpeed, 1e-3f);

  Release();
  EXPECT_EQ(player->driveSpeed, 0.0f);
  PressAndDrag(kCentre, {0.0f, 300.0f});
  EXPECT_NEAR(player->moveDelta.Magnitude(), perFrame, 1e-4f);
}

// The engine's voice from the speed: idle at rest, full at the top speed, linear between, held
// to the ends outside them and idle for nonsense.
TEST(EngineSound, TheVoiceFollowsTheSpeedShare) {
  host::test::TestWorld w;
  auto* engine = w.Make<EngineSound>("Engine");
  struct Case {
    float speed, maxSpeed, volume, pitch;
  };
  const Case cases[] = {
      {0.0f, 10.0f, 0.1f, 0.8f},
      {10.0f, 10.0f, 0.5f, 1.6f},
      {5.0f, 10.0f, 0.3f, 1.2f},
      {30.0f, 10.0f, 0.5f, 1.6f},
      {-2.0f, 10.0f, 0.1f, 0.8f},
      {5.0f, 0.0f, 0.1f, 0.8f},
      {std::numeric_limits<float>::infinity(), 10.0f, 0.1f, 0.8f},
  };
  engine->idleVolume = 0.1f;
  engine->fullVolume = 0.5f;
  engine->idlePitch = 0.8f;
  engine->fullPitch = 1.6f;
  for (const Case& c : cases) {
    const EngineSound::Voice v = engine->Target(c.speed, c.maxSpeed);
    EXPECT_NEAR(v.volume, c.volume, 1e-5f) << c.speed << " of " << c.maxSpeed;
    EXPECT_NEAR(v.pitch, c.pitch, 1e-5f) << c.speed << " of " << c.maxSpeed;
  }
}
