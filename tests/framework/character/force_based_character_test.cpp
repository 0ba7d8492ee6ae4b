// The force-based character and its ragdoll on a real physics world: the walk on flat ground, the
// adaptive multiplier, the body's detachment and life, the ragdoll's switching and blast falloff,
// the joystick glue, and content that is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/test_world.h"
#include "framework/character/character_types.h"
#include "framework/character/dragdoll_controller.h"
#include "framework/character/force_based_character_controller.h"
#include "framework/character/joystick_character_control.h"
#include "framework/character/virtual_joy_stick_shared_data.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/physics/collider.h"
#include "host/physics/parent_constraint.h"
#include "host/physics/physics_module.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"

namespace {

using host::Vector3;
using host::test::Near;
using Orvane::DragdollController;
using Orvane::ForceBasedCharacterController;
using Orvane::Template::JoystickCharacterControl;

class CharacterPhysicsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    host::RegisterPhysicsTypes();
    Orvane::RegisterCharacterTypes();
  }
};
[[maybe_unused]] ::testing::Environment* const kCharacterPhysics =
    ::testing::AddGlobalTestEnvironment(new CharacterPhysicsEnvironment);

Vector3 Horizontal(const Vector3& v) { return {v.x, 0.0f, v.z}; }

class CharacterTest : public ::testing::Test {
 protected:
  CharacterTest() {
    physics.Attach(w.world);
    host::GameObject* ground = w.Make("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<host::BoxCollider>()->SetSize({200, 1, 200});
  }
  ~CharacterTest() override { physics.Detach(); }

  // One physics step per frame.
  void Steps(int steps) { w.Frames(steps, 0.02); }

  // "Hero" under "Scene" at `at`, with a child "Body": a capsule standing on its feet (the body's
  // origin), of `mass`. The controller's Awake runs when the hero is activated.
  ForceBasedCharacterController* Hero(const Vector3& at = {0, 0, 0}, float mass = 1.0f) {
    host::GameObject* scene = w.Make("Scene");
    host::GameObject* hero = w.Make("Hero", scene);
    hero->SetActive(false);
    hero->transform().SetPosition(at);
    host::GameObject* bodyObject = w.Make("Body", hero);
    bodyObject->transform().SetLocalPosition({0, 0, 0});
    auto* capsule = bodyObject->AddComponent<host::CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.8f);
    capsule->SetCenter({0, 0.9f, 0});
    body = bodyObject->AddComponent<host::Rigidbody>();
    body->SetMass(mass);
    auto* c = hero->AddComponent<ForceBasedCharacterController>();
    c->rb = body;
    c->speed = 4.0f;
    hero->SetActive(true);
    return c;
  }

  host::PhysicsWorld physics;  // outlives the world's objects
  host::test::TestWorld w;
  host::Rigidbody* body = nullptr;
};

TEST_F(CharacterTest, CreationDetachesTheBodyAndTheCharacterFollowsIt) {
  ForceBasedCharacterController* c = Hero({2, 0, 3});
  host::Transform& hero = c->transform();
  EXPECT_EQ(body->transform().parent(), hero.parent());  // a sibling now
  EXPECT_EQ(body->gameObject().name(), "Hero_Body");
  auto* link = body->GetComponent<ForceBasedCharacterController::Link>();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Controller.Get(), c);
  ASSERT_NE(c->constraint.Get(), nullptr);
  EXPECT_EQ(c->constraint->gameObject().GetComponent<host::ParentConstraint>(), c->constraint.Get());
  EXPECT_TRUE(c->constraint->constraintActive);
  EXPECT_FALSE(body->isKinematic());

  body->MovePosition({5, 0, 3});
  w.Frames(1);
  EXPECT_TRUE(Near(hero.position(), {5, 0, 3}));  // the constraint, kept at the creation offset

  c->SetEnabled(false);
  EXPECT_FALSE(c->constraint->constraintActive);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(body->GetComponent<host::Collider>()->enabled());
  c->SetEnabled(true);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_TRUE(body->GetComponent<host::Collider>()->enabled());

  host::Ref<host::GameObject> bodyObject = &body->gameObject();
  w.world.Destroy(&hero.gameObject());
  w.Frames(1);
  EXPECT_EQ(bodyObject.Get(), nullptr);  // the detached body goes with its controller
}

TEST_F(CharacterTest, SetMoveDirectionDropsOnlyTheVerticalPart) {
  ForceBasedCharacterController* c = Hero();
  c->SetMoveDirection({1, 1, 0});
  EXPECT_TRUE(Near(c->targetXZVelocity, {1, 0, 0}));
  c->SetMoveDirection({0.3f, -2, 0.4f});
  EXPECT_TRUE(Near(c->targetXZVelocity, {0.3f, 0, 0.4f}));  // not normalised
}

TEST_F(CharacterTest, WalksAtSpeedOnFlatGroundFacingTheWayWithoutSpinning) {
  ForceBasedCharacterController* c = Hero();
  Steps(5);  // settle on the ground
  ASSERT_TRUE(c->OnGround());
  body->SetAngularVelocity({0, 720, 0});  // a spin the controller must stop
  c->SetMoveDirection({0, 0, -1});
  Steps(50);
  EXPECT_NEAR(Horizontal(body->velocity()).Magnitude(), 4.0f, 0.25f);
  EXPECT_TRUE(Near(Horizontal(body->velocity()).Normalized(), {0, 0, -1}, 0.02f));
  EXPECT_TRUE(Near(body->angularVelocity(), {0, 0, 0}));
  EXPECT_TRUE(Near(body->rotation().Forward(), {0, 0, -1}, 0.02f));  // turned at 360°/s: half a turn in 0.5 s
  EXPECT_TRUE(Near(body->rotation().Up(), {0, 1, 0}, 0.02f));        // upright
  EXPECT_LT(c->transform().position().z, -2.0f);                     // the character went along
  EXPECT_TRUE(c->OnGround());

  // A zero direction brakes to a stand and keeps the heading.
  c->SetMoveDirection({0, 0, 0});
  Steps(25);
  EXPECT_LT(Horizontal(body->velocity()).Magnitude(), 0.05f);
  EXPECT_TRUE(Near(body->rotation().Forward(), {0, 0, -1}, 0.02f));
}

TEST_F(CharacterTest, InTheAirNoDriveButTurningAndSpinStopContinue) {
  ForceBasedCharacterController* c = Hero({0, 20, 0});
  body->SetUseGravity(false);
  body->SetAngularVelocity({0, 300, 0});
  c->SetMoveDirection({1, 0, 0});
  Steps(10);
  EXPECT_FALSE(c->OnGround());
  EXPECT_TRUE(Near(Horizontal(body->velocity()), {0, 0, 0}));
  EXPECT_EQ(c->currentAdaptiveForceMultiplier, 1.0f);
  EXPECT_TRUE(Near(body->angularVelocity(), {0, 0, 0}));
  EXPECT_GT(body->rotation().Forward().x, 0.5f);  // turning towards +x
}

TEST_F(CharacterTest, TheMultiplierGrowsWhileTheBodyLagsAndFallsBackWhenItMatches) {
  // A heavy body: each step's push covers a twentieth of the gap, so it lags for a long while.
  ForceBasedCharacterController* c = Hero({0, 0, 0}, 20.0f);
  Steps(5);
  c->SetMoveDirection({1, 0, 0});
  std::vector<float> seen;
  for (int i = 0; i < 120; ++i) {
    Steps(1);
    seen.push_back(c->currentAdaptiveForceMultiplier);
  }
  // Step by step, 2 per second of 0.02 s steps: +0.04 a step, up to the maximum 5.
  EXPECT_NEAR(seen[0], 1.04f, 1e-4f);
  EXPECT_NEAR(seen[9], 1.40f, 1e-3f);
  for (std::size_t i = 1; i < 90; ++i) EXPECT_GT(seen[i], seen[i - 1]) << "step " << i;
  EXPECT_LE(*std::max_element(seen.begin(), seen.end()), 5.0f);
  // Grown, the push closes the gap faster than a constant 1 would have (1 - 0.95^120 of 4 u/s ≈ 3.99
  // with friction eating some of it; the growing multiplier gets there well before).
  EXPECT_GT(Horizontal(body->velocity()).x, 3.5f);

  // Asked for exactly the velocity it has, the body matches: back to 1.
  c->SetMoveDirection(Horizontal(body->velocity()) / c->speed);
  Steps(1);
  EXPECT_EQ(c->currentAdaptiveForceMultiplier, 1.0f);
}

TEST_F(CharacterTest, AnOvershootResetsTheMultiplier) {
  ForceBasedCharacterController* c = Hero();
  Steps(5);
  c->SetMoveDirection({1, 0, 0});
  c->currentAdaptiveForceMultiplier = 5.0f;  // a light body pushed 5 times too hard overshoots at once
  Steps(2);
  EXPECT_LT(c->currentAdaptiveForceMultiplier, 1.1f);
  Steps(50);
  EXPECT_NEAR(Horizontal(body->velocity()).x, 4.0f, 0.25f);  // and settles instead of oscillating
}

TEST_F(CharacterTest, SetRotationTakesOnlyTheHeading) {
  ForceBasedCharacterController* c = Hero();
  c->SetRotation(host::Quaternion::Euler(40, 90, 30));
  EXPECT_TRUE(Near(body->rotation().Forward(), {1, 0, 0}, 1e-3f));
  EXPECT_TRUE(Near(body->rotation().Up(), {0, 1, 0}, 1e-3f));
  c->SetRotation(host::Quaternion::Euler(90, 0, 0));  // straight down: no heading, no change
  EXPECT_TRUE(Near(body->rotation().Forward(), {1, 0, 0}, 1e-3f));
}

// ---- Ragdoll ----

class RagdollTest : public CharacterTest {
 protected:
  // Eleven weightless unit boxes in a row along x, one unit apart from x = 0, under "Doll".
  DragdollController* Doll() {
    host::GameObject* doll = w.Make("Doll");
    doll->SetActive(false);
    auto* d = doll->AddComponent<DragdollController>();
    const std::array<host::Ref<host::Rigidbody>*, DragdollController::kBodyCount> fields = {
        &d->pelvis, &d->lHip, &d->lKnee,  &d->rHip,   &d->rKnee, &d->lArm,
        &d->lElbow, &d->rArm, &d->rElbow, &d->mSpine, &d->head};
    for (std::size_t i = 0; i < fields.size(); ++i) {
      host::GameObject* part = w.Make("Part" + std::to_string(i), doll);
      part->transform().SetPosition({static_cast<float>(i), 5, 0});
      part->AddComponent<host::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
      auto* rb = part->AddComponent<host::Rigidbody>();
      rb->SetUseGravity(false);
      *fields[i] = rb;
    }
    doll->SetActive(true);
    return d;
  }
  static void ExpectAll(const DragdollController& d, bool physical) {
    for (host::Rigidbody* rb : d.Bodies()) {
      ASSERT_NE(rb, nullptr);
      EXPECT_EQ(rb->isKinematic(), !physical) << rb->gameObject().name();
      EXPECT_EQ(rb->GetComponent<host::Collider>()->enabled(), physical) << rb->gameObject().name();
    }
  }
};

TEST_F(RagdollTest, AllElevenBodiesSwitchTogether) {
  DragdollController* d = Doll();
  EXPECT_EQ(d->RootRb(), d->pelvis.Get());
  ExpectAll(*d, true);
  d->SetEnabled(false);
  ExpectAll(*d, false);
  d->SetEnabled(true);
  ExpectAll(*d, true);
}

TEST_F(RagdollTest, TheBlastFallsOffWithDistance) {
  DragdollController* d = Doll();
  // At the pelvis (x = 0), falloff 2: the pelvis takes it all, x = 1 half, x = 2 and beyond none.
  d->AddForce({0, 0, 10}, {0, 5, 0}, 2.0f, host::ForceMode::VelocityChange);
  const auto bodies = d->Bodies();
  EXPECT_NEAR(bodies[0]->velocity().z, 10.0f, 1e-3f);
  EXPECT_NEAR(bodies[1]->velocity().z, 5.0f, 1e-3f);
  for (std::size_t i = 2; i < bodies.size(); ++i) EXPECT_TRUE(Near(bodies[i]->velocity(), {0, 0, 0})) << i;

  const float before = bodies[0]->velocity().z;
  for (float falloff : {0.0f, -1.0f, NAN, INFINITY}) {
    host::test::LogCapture log;
    d->AddForce({0, 0, 10}, {0, 5, 0}, falloff, host::ForceMode::VelocityChange);
    EXPECT_EQ(log.Count(host::LogLevel::Warning, "character.bad_falloff"), 1U) << falloff;
  }
  EXPECT_EQ(bodies[0]->velocity().z, before);
}

TEST_F(RagdollTest, TheJoystickControlHandsTheCharacterToTheControllerAndDrivesIt) {
  ForceBasedCharacterController* c = Hero();
  DragdollController* d = Doll();
  auto data = std::make_shared<Orvane::VirtualJoyStickSharedData>();
  struct Held : host::Object, Orvane::VirtualJoyStickSharedData::Source {
    Vector3 GetCurrent() const override { return {100, 200, 0}; }  // 100 px right, 200 px up of the press
    Vector3 GetMouseDown() const override { return {0, 0, 0}; }
    bool GetDragging() const override { return true; }
  } held;
  data->SetSource(&held);  // DragSize 200: NormalizedDrag (0.447, 0.894), clamped to length 1
  c->SetEnabled(false);
  host::GameObject* owner = w.Make("Owner");
  owner->SetActive(false);
  auto* control = owner->AddComponent<JoystickCharacterControl>();
  control->input = data;
  control->characterController = c;
  control->dragdollController = d;
  owner->SetActive(true);
  EXPECT_TRUE(c->enabled());
  EXPECT_FALSE(d->enabled());
  ExpectAll(*d, false);
  Steps(1);
  const Vector3 n = data->NormalizedDrag();
  EXPECT_TRUE(Near(c->targetXZVelocity, {n.x, 0, n.y}));  // screen up drives world z
}

// ---- Content ----

class CharacterContent : public CharacterTest {
 protected:
  // A hero with a ragdoll of eleven parts; `heroFields` and `dollFields` are spliced into the
  // components' JSON.
  host::Result<std::vector<host::GameObject*>> Load(const std::string& heroFields, const std::string& dollFields) {
    static const char* const kParts[] = {"pelvis", "lHip", "lKnee",  "rHip",   "rKnee", "lArm",
                                         "lElbow", "rArm", "rElbow", "mSpine", "head"};
    std::string parts, refs;
    for (const char* p : kParts) {
      parts +=
          std::string(R"(,{"name": ")") + p + R"(", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]})";
      if (dollFields.find(std::string("\"") + p + "\"") == std::string::npos) {
        refs += std::string(",\"") + p + R"(": {"object": "Hero/)" + p + R"(", "component": "Rigidbody"})";
      }
    }
    const std::string scene = R"({"scene": "S", "objects": [{"name": "Hero", "components": [
        {"type": "ForceBasedCharacterController", "rb": {"object": "Hero/Body", "component": "Rigidbody"})" +
                              heroFields + R"(},
        {"type": "DragdollController")" +
                              refs + dollFields + R"(}],
      "children": [{"name": "Body", "components": [{"type": "CapsuleCollider"}, {"type": "Rigidbody"}]})" +
                              parts + "]}]}";
    host::FolderContentSource source(".");
    host::ContentLoader loader(w.world, source);
    return loader.LoadSceneText("hero.scene.json", scene);
  }
};

TEST_F(CharacterContent, TheFieldsLoadByTheirNames) {
  auto roots = Load(R"(, "speed": 6, "adaptiveForceMultiplierMax": 3, "adaptiveForceIncreaseSpeed": 1,
                        "rotationSpeed": 180)",
                    "");
  ASSERT_TRUE(roots) << roots.error().message;
  auto* c = w.world.FindObjectOfType<ForceBasedCharacterController>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->speed, 6.0f);
  EXPECT_EQ(c->adaptiveForceMultiplierMax, 3.0f);
  EXPECT_EQ(c->adaptiveForceIncreaseSpeed, 1.0f);
  EXPECT_EQ(c->rotationSpeed, 180.0f);
  EXPECT_EQ(c->rb->gameObject().name(), "Hero_Body");
  auto* d = w.world.FindObjectOfType<DragdollController>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->head->gameObject().name(), "head");
  for (host::Rigidbody* part : d->Bodies()) EXPECT_NE(part, nullptr);
}

TEST_F(CharacterContent, ComponentsLoadedDisabledStartSwitchedOff) {
  // Dynamic bodies in content, the ragdoll and the controller off: nothing may be left dynamic.
  auto roots = Load(R"(, "enabled": false)", R"(, "enabled": false)");
  ASSERT_TRUE(roots) << roots.error().message;
  auto* d = w.world.FindObjectOfType<DragdollController>(true);
  ASSERT_NE(d, nullptr);
  for (host::Rigidbody* rb : d->Bodies()) {
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->isKinematic()) << rb->gameObject().name();
    EXPECT_FALSE(rb->GetComponent<host::Collider>()->enabled()) << rb->gameObject().name();
  }
  auto* c = w.world.FindObjectOfType<ForceBasedCharacterController>(true);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->rb->isKinematic());
  EXPECT_FALSE(c->constraint->constraintActive);
}

TEST_F(CharacterContent, BadValuesAndMissingBodiesAreRefused) {
  struct Case {
    const char* hero;
    const char* doll;
    const char* fragment;
  };
  for (const Case& k :
       {Case{R"(, "speed": -1)", "", "speed"}, Case{R"(, "speed": 1e9)", "", "speed"},
        Case{R"(, "adaptiveForceMultiplierMax": 0.5)", "", "adaptiveForceMultiplierMax"},
        Case{R"(, "adaptiveForceMultiplierMax": 1e6)", "", "adaptiveForceMultiplierMax"},
        Case{R"(, "adaptiveForceIncreaseSpeed": -2)", "", "adaptiveForceIncreaseSpeed"},
        Case{R"(, "rotationSpeed": 1e12)", "", "rotationSpeed"}, Case{"", R"(, "head": null)", "head"}}) {
    SCOPED_TRACE(std::string(k.hero) + k.doll);
    auto roots = Load(k.hero, k.doll);
    ASSERT_FALSE(roots);
    EXPECT_NE(roots.error().message.find(k.fragment), std::string::npos) << roots.error().message;
  }
}

TEST_F(CharacterContent, ABodyOnTheCharacterItselfLeavesTheControllerIdle) {
  host::test::LogCapture log;
  host::GameObject* hero = w.Make("Hero");
  hero->SetActive(false);
  auto* rb = hero->AddComponent<host::Rigidbody>();
  auto* c = hero->AddComponent<ForceBasedCharacterController>();
  c->rb = rb;
  hero->SetActive(true);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "character.body_on_character"), 1U);
  EXPECT_EQ(c->constraint.Get(), nullptr);
  EXPECT_EQ(hero->name(), "Hero");
  c->SetMoveDirection({1, 0, 0});
  Steps(3);  // idle: no force, no crash
  EXPECT_EQ(c->currentAdaptiveForceMultiplier, 1.0f);
}

}  // namespace
