// Camera projection without a GL context: world-to-screen, screen-to-world, screen-point rays, and
// the main-camera lookup.
#include "host/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/test_world.h"
#include "host/app/screen.h"
#include "host/render/render_types.h"

namespace {

// Registered before any test touches the types, so base-class fields are known.
const bool kTypesRegistered = (host::RegisterRenderTypes(), true);

using host::Camera;
using host::Quaternion;
using host::Vector2;
using host::Vector3;
using host::test::Near;

class RenderCamera : public ::testing::Test {
 protected:
  void SetUp() override { w.world.screen().SetSize(720, 1280); }

  Camera* MakeCamera(const Vector3& position, const Vector3& euler, float fov = 60.0f) {
    auto* go = w.Make("Cam");
    go->SetTag(Camera::kMainCameraTag);
    go->transform().SetPosition(position);
    go->transform().SetEulerAngles(euler);
    auto* cam = go->AddComponent<Camera>();
    cam->fieldOfView = fov;
    return cam;
  }

  host::test::TestWorld w;
};

TEST_F(RenderCamera, KnownPointsLandOnKnownPixels) {
  // A camera at the origin looking down +z with a 90 degree vertical field of view: at depth d the
  // view is 2d tall and 2d * 720/1280 wide.
  Camera* cam = MakeCamera(Vector3::Zero(), Vector3::Zero(), 90.0f);
  const float halfW = 10.0f * 720.0f / 1280.0f;
  struct Case {
    Vector3 world;
    Vector3 screen;
  };
  const Case cases[] = {
      {{0, 0, 10}, {360, 640, 10}},      // centre
      {{0, 10, 10}, {360, 1280, 10}},    // top edge: y grows upwards
      {{0, -10, 10}, {360, 0, 10}},      // bottom edge: origin lower left
      {{halfW, 0, 10}, {720, 640, 10}},  // right edge: +x is right
      {{-halfW, -10, 10}, {0, 0, 10}},   // lower-left corner
      {{0, 0, 0.5f}, {360, 640, 0.5f}},  // depth is the distance along forward
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(cam->WorldToScreenPoint(c.world), c.screen, 1e-2f)) << c.world.x << "," << c.world.y;
  }
}

TEST_F(RenderCamera, TurnedAndMovedCameraSeesAlongItsForward) {
  // Turned 90 degrees about y, the camera looks down world +x; world +z is then on its left.
  Camera* cam = MakeCamera({5, 2, 0}, {0, 90, 0});
  const Vector3 ahead = cam->WorldToScreenPoint({15, 2, 0});
  EXPECT_TRUE(Near(ahead, {360, 640, 10}, 1e-2f));
  EXPECT_LT(cam->WorldToScreenPoint({15, 2, 3}).x, 360.0f);
  // Behind the camera: negative depth.
  EXPECT_LT(cam->WorldToScreenPoint({0, 2, 0}).z, 0.0f);
}

TEST_F(RenderCamera, ScreenAndWorldRoundTrip) {
  struct Setup {
    Vector3 position;
    Vector3 euler;
    float fov;
  };
  const Setup setups[] = {{{0, 0, 0}, {0, 0, 0}, 60}, {{0, 11, -13}, {38, 0, 0}, 60}, {{-4, 3, 7}, {20, 135, 10}, 35}};
  const Vector3 pixels[] = {{360, 640, 5}, {0, 0, 1}, {719, 1279, 40}, {100, 900, 0.3f}, {650, 20, 250}};
  for (const Setup& s : setups) {
    Camera* cam = MakeCamera(s.position, s.euler, s.fov);
    for (const Vector3& p : pixels) {
      const Vector3 world = cam->ScreenToWorldPoint(p);
      EXPECT_TRUE(Near(cam->WorldToScreenPoint(world), p, 2e-2f * std::max(1.0f, p.z / 10.0f)));
    }
    w.world.DestroyImmediate(&cam->gameObject());
  }
}

TEST_F(RenderCamera, ScreenPointRayStartsOnTheNearPlaneAndHitsWhatProjectsThere) {
  Camera* cam = MakeCamera({0, 11, -13}, {38, 0, 0});
  cam->nearClipPlane = 0.5f;
  const Vector3 target{1.5f, 0.0f, 2.0f};
  const Vector3 pixel = cam->WorldToScreenPoint(target);
  const host::Ray ray = cam->ScreenPointToRay(Vector2(pixel.x, pixel.y));
  const Vector3 forward = cam->transform().forward();
  EXPECT_NEAR(Vector3::Dot(ray.origin - cam->transform().position(), forward), 0.5f, 1e-4f);
  EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
  // The target lies on the ray.
  const float along = Vector3::Dot(target - ray.origin, ray.direction);
  EXPECT_GT(along, 0.0f);
  EXPECT_TRUE(Near(ray.GetPoint(along), target, 1e-3f));
  // The centre pixel's ray is the camera's forward axis.
  const host::Ray centre = cam->ScreenPointToRay(Vector2(360, 640));
  EXPECT_TRUE(Near(centre.direction, forward, 1e-5f));
}

TEST_F(RenderCamera, AspectFollowsTheScreen) {
  Camera* cam = MakeCamera(Vector3::Zero(), Vector3::Zero(), 90.0f);
  w.world.screen().SetSize(1280, 720);
  // Landscape: the right edge at depth 10 is 10 * 1280/720 away.
  EXPECT_TRUE(Near(cam->WorldToScreenPoint({10.0f * 1280.0f / 720.0f, 0, 10}), {1280, 360, 10}, 1e-2f));
}

TEST_F(RenderCamera, MainIsTheEnabledCameraTaggedMainCamera) {
  auto* other = w.Make<Camera>("Other");
  EXPECT_EQ(Camera::main(w.world), nullptr);
  Camera* cam = MakeCamera(Vector3::Zero(), Vector3::Zero());
  EXPECT_EQ(Camera::main(w.world), cam);
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::main(w.world), nullptr);
  cam->SetEnabled(true);
  w.world.DestroyImmediate(&cam->gameObject());
  EXPECT_EQ(Camera::main(w.world), nullptr);
  EXPECT_EQ(Camera::allCameras(w.world).size(), 1U);
  EXPECT_EQ(Camera::allCameras(w.world).front(), other);
}

}  // namespace
