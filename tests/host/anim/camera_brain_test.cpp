// Virtual cameras and the camera brain: which camera is shown, blends, targets, and when it runs.
#include "host/render/camera_brain.h"

#include <gtest/gtest.h>

#include "common/test_world.h"
#include "host/anim/anim_types.h"
#include "host/anim/animator.h"
#include "host/content/content_loader.h"
#include "host/content/type_registry.h"
#include "host/render/camera.h"
#include "host/render/particle_system.h"
#include "host/render/render_types.h"
#include "host/render/virtual_camera.h"

namespace {

using host::CameraBrain;
using host::Quaternion;
using host::Vector3;
using host::VirtualCamera;
using host::test::Near;
using host::test::TestWorld;

class CameraRig : public ::testing::Test {
 protected:
  void SetUp() override { host::RegisterAnimTypes(); }

  // The camera is enabled as soon as it is added, so the order of these calls is also the order of
  // enabling, which decides ties in priority.
  VirtualCamera* Cam(const char* name, int priority, Vector3 position, float fov = 60.0f) {
    auto* go = w.Make(name);
    go->transform().SetPosition(position);
    auto* v = go->AddComponent<VirtualCamera>();
    v->priority = priority;
    v->fieldOfView = fov;
    return v;
  }
  // Inactive while it is set up, so the brain wakes with its blend time already in place.
  CameraBrain* Brain(float blendTime) {
    auto* go = w.Make("Main Camera");
    go->SetActive(false);
    auto* b = go->AddComponent<CameraBrain>();
    b->blendTime = blendTime;
    go->SetActive(true);
    return b;
  }

  TestWorld w;
};

TEST_F(CameraRig, BrainShowsHighestPriorityAndCutsToTheFirst) {
  Cam("Low", 1, {1, 0, 0});
  // Added between the other two, so neither being first nor being last could explain why it wins.
  auto* high = Cam("High", 5, {0, 2, 0});
  Cam("Mid", 3, {0, 0, 3});
  auto* brain = Brain(1.0f);
  w.Frames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), high);
  // The blend time is 1 s, but with no camera shown before there is nothing to blend from, so the
  // brain cuts.
  EXPECT_FALSE(brain->isBlending());
  EXPECT_TRUE(Near(brain->transform().position(), {0, 2, 0}));
}

TEST_F(CameraRig, BlendEasesInOutAndLandsExactlyOnTheNewCamera) {
  auto* a = Cam("A", 1, {0, 0, 0}, 40.0f);
  // Uneven coordinates, which floats cannot hold exactly, so a blend that merely comes close to
  // its end would fail the exact checks below.
  auto* b = Cam("B", 0, {0.3f, 7.1f, -2.9f}, 70.0f);
  b->transform().SetRotation(Quaternion::Euler(20, 35, 0));
  auto* brain = Brain(0.5f);  // 32 frames of 1/64 s
  w.Frames(1);
  ASSERT_EQ(brain->activeVirtualCamera(), a);

  b->SetPriority(2);
  w.Frames(1);
  EXPECT_TRUE(brain->isBlending());
  EXPECT_TRUE(Near(brain->transform().position(), {0, 0, 0}));  // the blend's first frame is its start
  std::vector<float> ys;
  // The start frame was taken above, so ys[i] is the height i + 1 frames into the 32-frame blend:
  // ys[7] is a quarter, ys[15] half and ys[23] three quarters of the way.
  for (int i = 0; i < 31; ++i) {
    w.Frames(1);
    ys.push_back(brain->transform().position().y);
  }
  EXPECT_TRUE(brain->isBlending());
  // Eased in and out: slow first quarter, half way at half time, slow last quarter; monotone.
  EXPECT_LT(ys[7], 7.1f * 0.25f * 0.6f);
  EXPECT_NEAR(ys[15], 7.1f * 0.5f, 1e-4f);
  // The path left must be under 15 % at three quarters of the time: above 6.035 of 7.1, where a
  // straight blend would be at 5.325.
  EXPECT_GT(ys[23], 7.1f * (1.0f - 0.25f * 0.6f));
  for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_GT(ys[i], ys[i - 1]);

  w.Frames(1);
  EXPECT_FALSE(brain->isBlending());
  const host::CameraPose want = b->State();
  EXPECT_EQ(brain->transform().position().x, want.position.x);  // exact, not approximately
  EXPECT_EQ(brain->transform().position().y, want.position.y);
  EXPECT_EQ(brain->transform().position().z, want.position.z);
  EXPECT_EQ(brain->currentPose().fieldOfView, 70.0f);
  EXPECT_TRUE(host::test::SameRotation(brain->transform().rotation(), want.rotation));
}

TEST_F(CameraRig, TiesGoToTheMostRecentlyEnabledOrReprioritised) {
  auto* level = Cam("Level", 1, {1, 0, 0});
  auto* win = Cam("Win", 0, {2, 0, 0});
  auto* brain = Brain(0.0f);
  w.Frames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), level);

  // No setter runs, so the brain has to notice the new value by itself. Win now ties with Level at
  // 1 and is shown because its priority changed last.
  win->priority = 1;  // a plain field write, as game code does
  w.Frames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), win);
  EXPECT_TRUE(Near(brain->transform().position(), {2, 0, 0}));  // blend time 0 cuts

  level->gameObject().SetActive(false);
  // Switching off and on again makes Level the most recently enabled, which turns the tie around
  // without touching a priority.
  level->gameObject().SetActive(true);
  w.Frames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), level);

  level->SetEnabled(false);
  win->SetEnabled(false);
  w.Frames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
  EXPECT_TRUE(Near(brain->transform().position(), {1, 0, 0}));  // no camera: the view stays
}

TEST_F(CameraRig, RetargetMidBlendStartsFromTheShownPose) {
  Cam("A", 1, {0, 0, 0});
  auto* b = Cam("B", 0, {10, 0, 0});
  auto* c = Cam("C", 0, {0, 0, 10});
  auto* brain = Brain(1.0f);
  w.Frames(1);
  b->SetPriority(2);
  // The first of these frames shows the start pose, so the view is 19/64 into the blend, between A
  // and B.
  w.Frames(20);
  const Vector3 shown = brain->transform().position();
  // Makes sure the view has really left A; otherwise the check for no jump would prove little.
  ASSERT_GT(shown.x, 0.5f);
  c->SetPriority(3);
  w.Frames(1);
  EXPECT_TRUE(Near(brain->transform().position(), shown));  // no jump
  // One frame has shown the new start pose, and 64 more complete the 1 s blend to C.
  w.Frames(64);
  EXPECT_TRUE(Near(brain->transform().position(), {0, 0, 10}));
}

// Moves the follow target in LateUpdate: the brain runs after every LateUpdate, so the camera
// shows the new place in the same frame.
class LateMover : public host::Component {
 public:
  void LateUpdate() override { transform().Translate({1, 0, 0}, host::Space::World); }
};

TEST_F(CameraRig, FollowAndLookAtTargetsAreTrackedInTheLateStep) {
  auto* target = w.Make<LateMover>("Target");
  auto* v = Cam("Follow", 1, {0, 0, 0});
  v->follow = &target->transform();
  v->followOffset = {0, 3, -4};
  v->lookAt = &target->transform();
  auto* brain = Brain(1.0f);
  // The target moves by 1 each frame. A brain that read it before LateUpdate would trail by one
  // unit and fail from the first frame.
  for (int frame = 1; frame <= 3; ++frame) {
    w.Frames(1);
    const Vector3 t = target->transform().position();
    EXPECT_TRUE(Near(t, {static_cast<float>(frame), 0, 0}));
    EXPECT_TRUE(Near(brain->transform().position(), t + Vector3{0, 3, -4}));
    // The offset has length 5, so looking back at the target gives the direction {0, -0.6, 0.8}.
    EXPECT_TRUE(Near(brain->transform().forward(), (Vector3{0, -3, 4}).Normalized()));
    // The virtual camera's own transform follows too, not just the brain's.
    EXPECT_TRUE(Near(v->transform().position(), brain->transform().position()));
  }
}

TEST_F(CameraRig, BrainDrivesTheCameraFieldOfViewAndStopsWhenDisabled) {
  Cam("A", 1, {0, 0, 0}, 35.0f);
  auto* go = w.Make("Main Camera");
  go->SetActive(false);
  auto* camera = go->AddComponent<host::Camera>();
  auto* brain = go->AddComponent<CameraBrain>();
  go->SetActive(true);
  w.Frames(1);
  EXPECT_EQ(camera->fieldOfView, 35.0f);

  brain->SetEnabled(false);
  // A brain still at work would pull the object back to A at the origin within the two frames.
  go->transform().SetPosition({5, 5, 5});
  w.Frames(2);
  EXPECT_TRUE(Near(go->transform().position(), {5, 5, 5}));
}

}  // namespace

namespace {

// The shipped demo: its clips and controllers validate, and its cameras swap by priority.
TEST(CameraDemo, AnimDemoPrefabRunsCleanAndSwapsCameras) {
  host::RegisterAnimTypes();
  host::RegisterRenderTypes();
  // Set up before loading, so the counts of zero at the end cover loading and waking as well as
  // play.
  host::test::LogCapture log;
  TestWorld w;
  host::FolderContentSource folder(ANIM_SOURCE_CONTENT_DIR);
  host::ContentLoader loader(w.world, folder);
  auto prefab = loader.LoadPrefab("prefabs/anim_demo.prefab.json");
  ASSERT_TRUE(prefab) << prefab.error().message;
  auto* demo = w.world.Instantiate(*prefab.value());
  auto* brainObject = w.Make("Main Camera");
  auto* brain = brainObject->AddComponent<CameraBrain>();
  w.Seconds(1.0);
  ASSERT_NE(brain->activeVirtualCamera(), nullptr);
  EXPECT_EQ(brain->activeVirtualCamera()->gameObject().name(), "Overview Cam");
  // 4.5 s in all. The test changes no priority itself, so the swap to the close camera comes from
  // the demo's own content.
  w.Seconds(3.5);
  EXPECT_EQ(brain->activeVirtualCamera()->gameObject().name(), "Close Cam");
  auto* hopper = demo->transform().Find("Hopper");
  ASSERT_NE(hopper, nullptr);
  EXPECT_EQ(hopper->gameObject().GetComponent<host::Animator>()->currentStateName(), "Hop");
  w.Seconds(0.1);  // 4.5 s: back from the spin, the landing event plays the dust burst
  // Checks the first enabled system in the world; front() needs the demo to have at least one.
  EXPECT_GT(host::ParticleSystem::Enabled(w.world).front()->particleCount(), 0u);
  EXPECT_EQ(log.Count(host::LogLevel::Warning), 0u);
  EXPECT_EQ(log.Count(host::LogLevel::Error), 0u);
}

}  // namespace
