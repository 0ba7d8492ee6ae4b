// The gallery's player (scripts/gallery_corners/_character.py) as a player reaches it: the gallery
// scene from the source tree with real physics, the joystick corner's touch area walking it, and
// key R throwing it into its ragdoll and standing it back up.
#include <gtest/gtest.h>

#include <string>

#include "common/test_world.h"
#include "framework/character/dragdoll_controller.h"
#include "framework/character/force_based_character_controller.h"
#include "gallery_components.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/input/input.h"
#include "host/input/scripted_input_source.h"
#include "host/physics/ball_joint.h"
#include "host/physics/collider.h"
#include "host/physics/physics_module.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/render/render_types.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"
#include "host/ui/ui_module.h"
#include "host/ui/ui_system.h"
#include "ragdoll_key.h"

namespace {

using host::Vector3;

Vector3 Horizontal(const Vector3& v) { return {v.x, 0.0f, v.z}; }

class PlayerGallery : public ::testing::Test {
 protected:
  static constexpr host::Vector2 kAreaCentre{540, 120};  // the joystick corner's touch area

  PlayerGallery() {
    host::RegisterRenderTypes();
    host::RegisterUiTypes();
    host::RegisterPhysicsTypes();
    gallery::RegisterGalleryComponents();
    w.world.screen().SetSize(720, 1280);
    physics.Attach(w.world);
    input.SetSource(&script);
    w.world.AddSystem(&input);
    w.world.SetService<host::Input>(&input);
    w.world.SetService<host::ContentSource>(&content);
    ui.Install(w.world);
  }
  ~PlayerGallery() override {
    w.world.SetService<host::Input>(nullptr);
    physics.Detach();
  }

  void Load() {
    host::ContentLoader loader(w.world, content);
    auto roots = loader.LoadScene("scenes/gallery.scene.json");
    ASSERT_TRUE(roots) << roots.error().message;
    key = w.world.FindObjectOfType<gallery::RagdollKey>();
    ASSERT_NE(key, nullptr);
    player = &key->gameObject();
    controller = key->character.Get();
    doll = key->dragdoll.Get();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(doll, nullptr);
    w.Seconds(0.5);  // settle on the floor
  }
  void Press(host::KeyCode k) {
    script.Queue(host::InputEvent::KeyPress(k));
    w.Frames(1);
    script.Queue(host::InputEvent::KeyRelease(k));
    w.Frames(1);
  }
  void ExpectRagdoll(bool physical) {
    for (host::Rigidbody* rb : doll->Bodies()) {
      ASSERT_NE(rb, nullptr);
      EXPECT_EQ(rb->isKinematic(), !physical) << rb->gameObject().name();
      EXPECT_EQ(rb->GetComponent<host::Collider>()->enabled(), physical) << rb->gameObject().name();
    }
    EXPECT_EQ(controller->enabled(), !physical);
    EXPECT_EQ(controller->rb->isKinematic(), physical);
  }

  // The services outlive the world: its components call them while it dies.
  host::FolderContentSource content{STAMP_SOURCE_CONTENT_DIR};
  host::ScriptedInputSource script;
  host::Input input;
  host::UiSystem ui;
  host::PhysicsWorld physics;
  host::test::TestWorld w;
  gallery::RagdollKey* key = nullptr;
  host::GameObject* player = nullptr;
  Orvane::ForceBasedCharacterController* controller = nullptr;
  Orvane::DragdollController* doll = nullptr;
};

TEST_F(PlayerGallery, ThePlayerStandsOnItsPadWithElevenKinematicBodies) {
  Load();
  EXPECT_EQ(player->tag(), "Player");
  EXPECT_EQ(controller->rb->gameObject().name(), "Player_Body");
  EXPECT_EQ(controller->rb->transform().parent(), player->transform().parent());
  for (host::Rigidbody* rb : doll->Bodies()) {
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->transform().parent(), &player->transform()) << rb->gameObject().name();
  }
  ExpectRagdoll(false);
  EXPECT_TRUE(controller->OnGround());
  // Its place in the chase corner (slot 3, centred on (7.5, 0)): left of the wall, in the chaser's sight.
  EXPECT_TRUE(host::test::Near(player->transform().position(), {5.9f, 0, 1}, 0.05f));
}

TEST_F(PlayerGallery, TheJoystickWalksThePlayer) {
  Load();
  const Vector3 start = player->transform().position();
  script.Queue(host::InputEvent::Down(kAreaCentre));
  w.Frames(1);
  // Full left: away from the wall on its right, along its pad.
  script.Queue(host::InputEvent::Move(kAreaCentre + host::Vector2{-200, 0}));
  w.Seconds(1.0);
  EXPECT_NEAR(Horizontal(controller->rb->velocity()).x, -controller->speed, 0.3f);
  EXPECT_LT(player->transform().position().x - start.x, -2.0f);
  EXPECT_NEAR(player->transform().position().z - start.z, 0.0f, 0.1f);
  EXPECT_LT(controller->rb->rotation().Forward().x, -0.95f);  // facing the way it walks
  script.Queue(host::InputEvent::Up(kAreaCentre + host::Vector2{-200, 0}));
  w.Seconds(0.5);
  EXPECT_LT(Horizontal(controller->rb->velocity()).Magnitude(), 0.1f);
}

TEST_F(PlayerGallery, KeyRThrowsThePlayerIntoItsRagdollAndBackToStanding) {
  Load();
  w.Seconds(3.0);  // the other corners have made what they keep
  const std::size_t objects = w.world.objectCount();
  Press(host::KeyCode::R);
  EXPECT_TRUE(key->ragdolled());
  ExpectRagdoll(true);
  w.Seconds(2.0);
  // It fell and lies on the floor in one piece: every joint holds, and nothing sank through.
  host::Rigidbody* head = doll->head.Get();
  host::Rigidbody* pelvis = doll->RootRb();
  EXPECT_LT(pelvis->position().y, 1.0f);
  EXPECT_GT(pelvis->position().y, 0.0f);
  for (host::Rigidbody* rb : doll->Bodies()) {
    EXPECT_GT(rb->position().y, 0.0f) << rb->gameObject().name();
    if (auto* j = rb->GetComponent<host::BallJoint>()) EXPECT_TRUE(j->inForce()) << rb->gameObject().name();
  }
  EXPECT_LT((head->position() - pelvis->position()).Magnitude(), 1.5f);  // 1.05 apart standing

  const Vector3 lay = pelvis->position();
  Press(host::KeyCode::R);
  EXPECT_FALSE(key->ragdolled());
  ExpectRagdoll(false);
  w.Seconds(0.5);
  EXPECT_NEAR(player->transform().position().x, lay.x, 0.1f);  // up where it lay
  EXPECT_NEAR(player->transform().position().z, lay.z, 0.1f);
  EXPECT_TRUE(host::test::Near(controller->rb->rotation().Up(), {0, 1, 0}, 0.01f));
  EXPECT_GT(head->position().y, 2.3f);  // the ragdoll's bodies are back in their standing pose
  EXPECT_TRUE(controller->OnGround());
  EXPECT_EQ(w.world.objectCount(), objects);  // nothing made or lost on the way
}

}  // namespace
