// The follow camera's framing under the HUD: a real canvas scale, a real camera projection.
#include "game/vehicle/follow_framing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/test_world.h"
#include "host/render/camera.h"
#include "host/render/virtual_camera.h"
#include "host/ui/canvas.h"
#include "host/ui/rect_transform.h"

namespace {

constexpr float kFov = 55.0f;
constexpr float kHudBottom = 440.0f;  // canvas units
const host::Vector3 kOffset{0.0f, 15.0f, -11.0f};
const host::Vector3 kAimAhead{0.0f, 0.0f, 2.5f};  // what the design pose looks at, from the target

struct Screen {
  const char* name;
  int width;
  int height;
  bool pullsBack;
};

class FollowFramingTest : public ::testing::TestWithParam<Screen> {};

// Whatever the screen, the aimed point lands mid-way down the band under the HUD and the target
// stays inside that band; only screens where the HUD takes more than in the reference portrait
// pull the camera back.
TEST_P(FollowFramingTest, TheAimedPointSitsMidWayDownTheBandUnderTheHud) {
  const Screen s = GetParam();
  host::test::TestWorld w;
  w.world.screen().SetSize(s.width, s.height);
  host::GameObject* hud = w.Make("HUD");
  hud->AddComponent<host::RectTransform>();
  auto* canvas = hud->AddComponent<host::Canvas>();
  canvas->referenceResolution = {720.0f, 1280.0f};
  canvas->matchWidthOrHeight = 0.5f;

  host::Transform& target = w.Make("Vehicle")->transform();
  target.SetPosition({3.0f, 0.0f, 7.0f});
  host::GameObject* camGo = w.Make("Follow Cam");
  camGo->SetActive(false);
  camGo->SetTag(host::Camera::kMainCameraTag);
  camGo->transform().SetRotation(host::Quaternion::LookRotation(kAimAhead - kOffset));
  auto* cam = camGo->AddComponent<host::Camera>();
  cam->fieldOfView = kFov;
  auto* vcam = camGo->AddComponent<host::VirtualCamera>();
  vcam->fieldOfView = kFov;
  vcam->follow = &target;
  vcam->followOffset = kOffset;
  auto* framing = camGo->AddComponent<FollowFraming>();
  framing->hudCanvas = canvas;
  framing->hudBottom = kHudBottom;
  camGo->SetActive(true);
  w.Frames(2);
  vcam->UpdatePose();  // what the brain does in its late step

  const float share = kHudBottom * canvas->scaleFactor() / static_cast<float>(s.height);
  const host::Vector3 aim = cam->WorldToViewportPoint(target.position() + kAimAhead);
  EXPECT_NEAR(aim.y, (1.0f - share) / 2.0f, 2e-3f) << s.name;
  EXPECT_NEAR(aim.x, 0.5f, 1e-3f);
  const host::Vector3 vehicle = cam->WorldToViewportPoint(target.position());
  EXPECT_GT(vehicle.y, 0.05f) << s.name;
  EXPECT_LT(vehicle.y, 1.0f - share) << s.name;
  if (s.pullsBack) {
    EXPECT_GT(framing->framing().distanceScale, 1.2f) << s.name;
  } else {
    EXPECT_EQ(framing->framing().distanceScale, 1.0f) << s.name;
  }
  const host::Vector3 aimed = target.position() + kAimAhead;
  EXPECT_TRUE(host::test::Near(camGo->transform().position(),
                               aimed + (kOffset - kAimAhead) * framing->framing().distanceScale, 1e-3f));
}

INSTANTIATE_TEST_SUITE_P(Screens, FollowFramingTest,
                         ::testing::Values(Screen{"portrait", 720, 1280, false},
                                           Screen{"tall_phone", 1080, 2400, false},
                                           Screen{"landscape", 1280, 720, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FollowFramingMath, DegenerateInputsFrameNothingAndTheShareIsBounded) {
  EXPECT_EQ(FollowFraming::HudFraction(440.0f, 1.0f, 0), 0.0f);
  EXPECT_EQ(FollowFraming::HudFraction(0.0f, 1.0f, 1280), 0.0f);
  EXPECT_EQ(FollowFraming::HudFraction(440.0f, std::nanf(""), 1280), 0.0f);
  EXPECT_EQ(FollowFraming::HudFraction(5000.0f, 1.0f, 100), FollowFraming::kMaxHudFraction);
  const FollowFraming::Framing none = FollowFraming::Frame(0.0f, 0.0f, kFov, 1.6f);
  EXPECT_EQ(none.pitchUpDegrees, 0.0f);
  EXPECT_EQ(none.distanceScale, 1.0f);
  // A HUD over nearly everything still leaves a finite tilt and the pull-back at its bound.
  const FollowFraming::Framing most = FollowFraming::Frame(1.0f, 0.3f, kFov, 1.6f);
  EXPECT_TRUE(std::isfinite(most.pitchUpDegrees));
  EXPECT_EQ(most.distanceScale, 1.6f);
}

}  // namespace
