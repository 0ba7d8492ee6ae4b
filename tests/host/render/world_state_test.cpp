// State that belongs to one world: two worlds in one process keep their own screen, main camera,
// main light, virtual cameras and particle systems, and a world's going leaves the other's intact.
#include <gtest/gtest.h>

#include <memory>

#include "common/test_world.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/particle_system.h"
#include "host/render/render_types.h"
#include "host/render/virtual_camera.h"
#include "host/ui/canvas.h"
#include "host/ui/rect_transform.h"
#include "host/ui/ui_module.h"

namespace {

using host::Camera;
using host::Light;
using host::World;
using host::test::TestWorld;

const bool kTypesRegistered = (host::RegisterRenderTypes(), host::RegisterUiTypes(), true);

struct Scene {
  Camera* camera = nullptr;
  Light* light = nullptr;
  host::VirtualCamera* virtualCamera = nullptr;
  host::ParticleSystem* particles = nullptr;
  host::Canvas* canvas = nullptr;
};

Scene Populate(TestWorld& w, int width, int height) {
  w.world.screen().SetSize(width, height);
  Scene s;
  auto* cam = w.Make("Main Camera");
  cam->SetTag(Camera::kMainCameraTag);
  s.camera = cam->AddComponent<Camera>();
  s.light = w.Make<Light>("Sun");
  s.virtualCamera = w.Make<host::VirtualCamera>("Follow Cam");
  s.particles = w.Make<host::ParticleSystem>("Dust");
  auto* ui = w.Make("Canvas");
  ui->AddComponent<host::RectTransform>();
  s.canvas = ui->AddComponent<host::Canvas>();
  s.canvas->referenceResolution = {720, 1280};
  s.canvas->matchWidthOrHeight = 0;  // by width
  return s;
}

TEST(WorldState, TwoWorldsKeepTheirOwnScreenCamerasLightsAndParticles) {
  ASSERT_TRUE(kTypesRegistered);
  TestWorld a;
  auto b = std::make_unique<TestWorld>();
  const Scene sa = Populate(a, 720, 1280);
  const Scene sb = Populate(*b, 1440, 720);

  EXPECT_EQ(a.world.screen().width(), 720);
  EXPECT_EQ(b->world.screen().width(), 1440);
  EXPECT_EQ(a.world.GetService<host::Screen>(), &a.world.screen());
  // Each camera measures its own world's screen, and so does each canvas.
  EXPECT_EQ(sa.camera->pixelWidth(), 720);
  EXPECT_EQ(sb.camera->pixelWidth(), 1440);
  EXPECT_FLOAT_EQ(sa.camera->aspect(), 720.0f / 1280.0f);
  EXPECT_FLOAT_EQ(sb.camera->aspect(), 2.0f);
  EXPECT_FLOAT_EQ(sa.canvas->scaleFactor(), 1.0f);
  EXPECT_FLOAT_EQ(sb.canvas->scaleFactor(), 2.0f);

  EXPECT_EQ(Camera::main(a.world), sa.camera);
  EXPECT_EQ(Camera::main(b->world), sb.camera);
  ASSERT_EQ(Camera::allCameras(a.world).size(), 1U);
  EXPECT_EQ(Light::main(a.world), sa.light);
  EXPECT_EQ(Light::main(b->world), sb.light);
  EXPECT_EQ(host::VirtualCamera::Highest(a.world), sa.virtualCamera);
  EXPECT_EQ(host::VirtualCamera::Highest(b->world), sb.virtualCamera);
  ASSERT_EQ(host::ParticleSystem::Enabled(a.world).size(), 1U);
  EXPECT_EQ(host::ParticleSystem::Enabled(a.world).front(), sa.particles);

  // Disabling in one world changes nothing in the other.
  sb.camera->SetEnabled(false);
  sb.light->SetEnabled(false);
  EXPECT_EQ(Camera::main(b->world), nullptr);
  EXPECT_EQ(Light::main(b->world), nullptr);
  EXPECT_EQ(Camera::main(a.world), sa.camera);
  EXPECT_EQ(Light::main(a.world), sa.light);

  // A world that goes takes its registries along; the other's stay whole and usable.
  b.reset();
  EXPECT_EQ(Camera::main(a.world), sa.camera);
  EXPECT_EQ(host::ParticleSystem::Enabled(a.world).size(), 1U);
  a.world.DestroyImmediate(&sa.camera->gameObject());
  EXPECT_EQ(Camera::main(a.world), nullptr);
  EXPECT_TRUE(Camera::allCameras(a.world).empty());
  a.Frames(2);
}

TEST(WorldState, AWorldWithoutCamerasOrLightsFindsNone) {
  TestWorld w;
  EXPECT_EQ(Camera::main(w.world), nullptr);
  EXPECT_TRUE(Camera::allCameras(w.world).empty());
  EXPECT_EQ(Light::main(w.world), nullptr);
  EXPECT_EQ(host::VirtualCamera::Highest(w.world), nullptr);
  EXPECT_EQ(w.world.screen().width(), host::Screen::kDefaultWidth);
  EXPECT_EQ(w.world.screen().height(), host::Screen::kDefaultHeight);
}

}  // namespace
