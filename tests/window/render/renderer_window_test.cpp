// The GLES 3 renderer in a real SDL window (under Xvfb with Mesa's software renderer): where things
// land on screen, instancing, transparency, the overlay pass, shadows and resizing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "common/test_world.h"
#include "host/app/screen.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/mesh.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_system.h"
#include "host/render/render_scene.h"
#include "host/render/render_types.h"
#include "host/render/texture.h"
#include "host_backends/gles_renderer.h"
#include "host_backends/sdl_platform.h"

namespace {

using host::Color;
using host::Color32;
using host::Material;
using host::Mesh;
using host::Vector3;

// Fixture that shares one SDL window across the suite, since the platform pointer is static, and
// builds a new world, scene, renderer and main camera for each test. A test places things with
// Object and Unlit, calls Frame to advance the world and read the picture back, then checks
// colours through Pixel or PixelAt. Those two read the buffer that Frame filled, so Frame has to
// come first and has to be repeated after a change.
class RenderWindow : public ::testing::Test {
 protected:
  // Runs once before the first test. If the window can't open, the error text is kept and the
  // platform is reset to null, so SetUp fails with that reason instead of using a dead pointer.
  static void SetUpTestSuite() {
    // The same pixels on machines with a GPU as on those without.
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    host::RegisterRenderTypes();
    host::SdlWindowOptions o;
    // The process id makes the title unique, so the xdotool search in the last test finds this
    // run's window and not that of a parallel run.
    o.title = "render-window-test-" + std::to_string(::getpid());
    title = o.title;
    o.width = 180;
    o.height = 320;
    o.resizable = true;
    platform = new host::SdlPlatform(o);
    if (host::Status s = platform->Open(); !s) {
      openError = s.error().message;
      delete platform;
      platform = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete platform;
    platform = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(platform, nullptr) << "no window: " << openError;
    // The window outlives each test, so a size left by an earlier one, such as 240x200 from the
    // resize test, must be undone before the fixed pixel positions hold again.
    platform->SetSize(180, 320);
    world = std::make_unique<host::test::TestWorld>();
    platform->Serve(&world->world);
    world->world.SetService<host::RenderScene>(&scene);
    renderer = std::make_unique<host::GlesRenderer>(world->world, scene);
    ASSERT_TRUE(renderer->Initialize().ok());
    world->world.AddSystem(renderer.get());
    auto* cam = world->Make("Main Camera");
    cam->SetTag(host::Camera::kMainCameraTag);
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<host::Camera>();
    camera->backgroundColor = Color::Black();
  }
  // GoogleTest calls this even when SetUp stopped at a failed assertion, hence the null checks.
  // The renderer is unregistered and the platform lets go of the world while both objects still
  // exist, because the shared platform lives on after the world is destroyed.
  void TearDown() override {
    if (world) world->world.RemoveSystem(renderer.get());
    if (platform != nullptr) platform->Serve(nullptr);
    world.reset();
    renderer.reset();
  }

  // The mesh and material are shared, not copied, so a test can alter a material after a frame and
  // see the change on every object that uses it.
  host::MeshRenderer* Object(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& m,
                             const Vector3& position, const Vector3& scale = Vector3::One()) {
    auto* go = world->Make("Object");
    go->transform().SetPosition(position);
    go->transform().SetLocalScale(scale);
    go->AddComponent<host::MeshFilter>()->SetSharedMesh(mesh);
    auto* r = go->AddComponent<host::MeshRenderer>();
    r->SetSharedMaterial(m);
    return r;
  }
  static std::shared_ptr<Material> Unlit(const Color& c, bool transparent = false) {
    auto m = std::make_shared<Material>();
    m->baseColor = c;
    m->lit = false;
    m->transparent = transparent;
    return m;
  }
  // ReadPixels also sets width and height, so these describe the frame just read and not the size
  // that was asked for.
  void Frame() {
    world->Frames(1);
    renderer->ReadPixels(width, height, pixels);
  }
  // Four bytes per pixel, in rows counted from the bottom. At width 180, pixel (90, 160) starts at
  // byte (160 * 180 + 90) * 4 = 115560. There is no range check: x and y must lie inside the last
  // frame read.
  Color32 Pixel(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
  // The pixel where the camera projects a world point.
  Color32 PixelAt(const Vector3& point) const {
    const Vector3 s = camera->WorldToScreenPoint(point);
    // The casts drop the fraction, which picks the pixel containing the projected point. The point
    // must project inside the window.
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  static inline host::SdlPlatform* platform = nullptr;
  static inline std::string openError;
  static inline std::string title;
  host::RenderScene scene;
  std::unique_ptr<host::test::TestWorld> world;
  std::unique_ptr<host::GlesRenderer> renderer;
  host::Camera* camera = nullptr;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

::testing::AssertionResult Close(Color32 a, Color32 b, int tolerance = 6) {
  // Channels are widened to int before subtracting, so a difference below zero doesn't wrap. Alpha
  // is not compared.
  const bool ok =
      std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << int(a.r) << "," << int(a.g) << "," << int(a.b) << ") vs (" << int(b.r)
                                       << "," << int(b.g) << "," << int(b.b) << ")";
}

TEST_F(RenderWindow, ObjectsLandWhereTheCameraProjectsThem) {
  auto quad = Mesh::CreateQuad();
  Object(quad, Unlit(Color::Red()), {0, 0, 0});
  Object(quad, Unlit(Color::Blue()), {1.5f, 2.5f, 0});     // up and to the right
  Object(quad, Unlit(Color::Green()), {-1.5f, -2.5f, 0});  // down and to the left
  Frame();
  ASSERT_EQ(width, 180);
  ASSERT_EQ(height, 320);
  EXPECT_TRUE(Close(Pixel(90, 160), {255, 0, 0}));
  EXPECT_TRUE(Close(PixelAt({1.5f, 2.5f, 0}), {0, 0, 255}));
  EXPECT_TRUE(Close(PixelAt({-1.5f, -2.5f, 0}), {0, 255, 0}));
  // Screen y grows upwards: the blue quad is in the upper half, on the right.
  const Vector3 blue = camera->WorldToScreenPoint({1.5f, 2.5f, 0});
  EXPECT_GT(blue.x, 90.0f);
  EXPECT_GT(blue.y, 160.0f);
  EXPECT_TRUE(Close(Pixel(2, 2), {0, 0, 0}));
}

TEST_F(RenderWindow, BackFacesAreCulled) {
  // A quad turned away from the camera shows nothing unless its material is double-sided.
  auto* r = Object(Mesh::CreateQuad(), Unlit(Color::Red()), {0, 0, 0});
  r->transform().SetEulerAngles({0, 180, 0});
  Frame();
  EXPECT_TRUE(Close(Pixel(90, 160), {0, 0, 0}));
  // Changes the material in place between two frames, so this also checks that the renderer picks
  // up the flag after it has already drawn with the material.
  r->sharedMaterial()->doubleSided = true;
  Frame();
  EXPECT_TRUE(Close(Pixel(90, 160), {255, 0, 0}));
}

TEST_F(RenderWindow, InstancedCellsTakeAHandfulOfDrawsAndMatchPerObjectDraws) {
  auto box = Mesh::CreateBox();
  auto a = std::make_shared<Material>();
  a->baseColor = Color(0.9f, 0.6f, 0.3f);
  auto b = std::make_shared<Material>();
  b->baseColor = Color(0.3f, 0.7f, 0.7f);
  // From 30 up and 30 back, a 45 degree downward pitch aims the view at the origin, inside the
  // field of cells.
  camera->transform().SetPosition({0, 30, -30});
  camera->transform().SetEulerAngles({45, 0, 0});
  auto* sun = world->Make<host::Light>("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  for (int z = 0; z < 100; ++z) {
    for (int x = 0; x < 100; ++x) {
      // 10000 cells at a spacing of 0.5, with x from -25 to 24.5 and z from -10 to 39.5. The
      // materials alternate like a chessboard, so neighbours never share one and batching can't
      // rely on runs of equal objects.
      auto* r = Object(box, (x + z) % 2 == 0 ? a : b, {-25.0f + 0.5f * x, 0, -10.0f + 0.5f * z}, {0.45f, 0.1f, 0.45f});
      r->castShadows = false;
    }
  }
  Frame();
  // Copies the pixels, because the next Frame overwrites the buffer.
  const auto instanced = pixels;
  const host::RenderStats si = renderer->stats();
  EXPECT_LE(si.drawCalls, 4) << "two materials, one mesh";
  // Guards against an empty pass: few draw calls would prove nothing if hardly any cells were
  // drawn.
  EXPECT_GT(si.objectsDrawn, 1000);
  renderer->SetInstancing(false);
  Frame();
  const host::RenderStats sp = renderer->stats();
  EXPECT_EQ(sp.drawCalls, sp.objectsDrawn);
  EXPECT_EQ(sp.objectsDrawn, si.objectsDrawn);
  // The same picture either way.
  std::size_t differing = 0;
  // Counts colour bytes, not pixels, that differ by more than 2. A 180x320 frame has 230400 bytes,
  // so the limit below is 230 and at most 229 may differ.
  for (std::size_t i = 0; i < pixels.size(); ++i) differing += std::abs(pixels[i] - instanced[i]) > 2 ? 1 : 0;
  EXPECT_LT(differing, pixels.size() / 1000);
}

TEST_F(RenderWindow, TransparentSurfacesBlendOverWhatIsBehind) {
  auto quad = Mesh::CreateQuad();
  Object(quad, Unlit(Color::White()), {0, 0, 2}, {20, 20, 1});
  Object(quad, Unlit(Color(0, 0, 0, 0.5f), true), {0, 0, 0});
  Frame();
  // Half-transparent black over white gives 0.5 * 0 + 0.5 * 255, about 128.
  EXPECT_TRUE(Close(Pixel(90, 160), {128, 128, 128}, 3));
  // A transparent surface behind an opaque one is hidden by depth.
  Object(quad, Unlit(Color::Red()), {0, 0, -1}, {0.5f, 0.5f, 1});
  Frame();
  EXPECT_TRUE(Close(Pixel(90, 160), {255, 0, 0}));
}

TEST_F(RenderWindow, LitSurfacesAreShadedAndShadowed) {
  auto* sun = world->Make<host::Light>("Sun");
  sun->transform().SetEulerAngles({90, 0, 0});  // straight down
  sun->ambientColor = Color(0.2f, 0.2f, 0.2f);
  sun->shadowStrength = 1.0f;
  // The view ray through the screen centre runs from (0, 8, -8) to the origin and passes height 3
  // at z = -3, in front of the lid, so the shaded ground below it stays visible.
  camera->transform().SetPosition({0, 8, -8});
  camera->transform().SetEulerAngles({45, 0, 0});
  auto white = std::make_shared<Material>();
  Object(Mesh::CreatePlane(), white, {0, 0, 0}, {20, 1, 20});
  Object(Mesh::CreateBox(), white, {0, 3, 0}, {2, 0.2f, 2});  // a lid floating above the ground
  Frame();
  // Under the lid only ambient light reaches the ground; away from it the full light does.
  EXPECT_TRUE(Close(PixelAt({0, 0, 0.0f}), {51, 51, 51}, 12));
  EXPECT_TRUE(Close(PixelAt({4, 0, 0}), {255, 255, 255}, 12));
}

TEST_F(RenderWindow, OverlayDrawsLastInScreenPixels) {
  struct Square : host::OverlaySource {
    void BuildOverlay(host::OverlayDrawList& out) override {
      // Corners are in pixels from the lower left, going up, right and down, with the texture
      // coordinates in the same order. The square covers 10 to 40 both ways, so (20, 20) is inside
      // it and (60, 60) is not.
      const host::Vector2 c[4] = {{10, 10}, {10, 40}, {40, 40}, {40, 10}};
      const host::Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      out.AddQuad(c, uv, Color32(0, 255, 0), nullptr);
    }
  } square;
  Object(Mesh::CreateQuad(), Unlit(Color::Red()), {0, 0, 0}, {30, 30, 1});
  renderer->AddOverlaySource(&square, 0);
  Frame();
  EXPECT_TRUE(Close(Pixel(20, 20), {0, 255, 0})) << "lower left, over the scene";
  EXPECT_TRUE(Close(Pixel(60, 60), {255, 0, 0}));
  EXPECT_EQ(renderer->stats().overlayDraws, 1);
  // The source is a local passed by pointer, while the renderer lives until TearDown, so it must
  // be removed before the test returns. The next frame shows the scene again where the square was.
  renderer->RemoveOverlaySource(&square);
  Frame();
  EXPECT_TRUE(Close(Pixel(20, 20), {255, 0, 0}));
}

TEST_F(RenderWindow, ResizeReachesTheScreenAndTheNextFrame) {
  platform->SetSize(240, 200);
  // Checked before any frame runs: the new size must have reached the world's screen by the time
  // SetSize returns.
  EXPECT_EQ(world->world.screen().width(), 240);
  EXPECT_EQ(world->world.screen().height(), 200);
  Object(Mesh::CreateQuad(), Unlit(Color::Red()), {0, 0, 0});
  Frame();
  EXPECT_EQ(width, 240);
  EXPECT_TRUE(Close(Pixel(120, 100), {255, 0, 0}));
}

TEST_F(RenderWindow, TexturesChangeOnTheGpuWhenTheirPixelsChange) {
  auto m = Unlit(Color::White());
  m->baseMap = host::Texture::CreateSolid(Color::Blue());
  Object(Mesh::CreateQuad(), m, {0, 0, 0});
  Frame();
  EXPECT_TRUE(Close(Pixel(90, 160), {0, 0, 255}));
  // The texture object stays the same and has already been drawn once in blue, so yellow appears
  // only if the renderer notices the new content and doesn't reuse its earlier upload.
  m->baseMap->SetPixels(1, 1, {255, 255, 0, 255});
  Frame();
  EXPECT_TRUE(Close(Pixel(90, 160), {255, 255, 0}));
}

TEST_F(RenderWindow, ParticlesAreCameraFacingQuadsUntilTheyDie) {
  auto* ps = world->Make<host::ParticleSystem>("Sparks");
  ps->Stop(true);  // it started playing in Awake; only the emitted ones are wanted
  // A point shape and zero speed keep the five particles stacked at the origin, so the centre
  // pixel is sure to be covered.
  ps->shape = host::ParticleShape::Point;
  ps->startSpeed = 0.0f;
  ps->startSize = 3.0f;
  ps->startLifetime = 0.5f;
  ps->startColor = Color::Red();
  ps->transform().SetEulerAngles({0, 90, 0});  // a quad facing sideways would vanish; these face the camera
  ps->Emit(5);
  Frame();
  EXPECT_EQ(renderer->stats().particlesDrawn, 5);
  EXPECT_TRUE(Close(Pixel(90, 160), {255, 0, 0}, 40)) << "the soft spot is opaque at its centre";
  EXPECT_TRUE(Close(Pixel(2, 2), {0, 0, 0}));
  // 0.6 seconds outlasts the 0.5 second lifetime, so no particle is left to draw.
  world->Seconds(0.6);
  Frame();
  EXPECT_EQ(renderer->stats().particlesDrawn, 0);
  EXPECT_TRUE(Close(Pixel(90, 160), {0, 0, 0}));
}

// Pumps the platform's events until `done` holds or two seconds pass.
template <class F>
bool PumpUntil(host::SdlPlatform& p, host::World& w, F done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < until) {
    // Pumps before testing, so the condition sees the events just handled. The steady clock keeps
    // the time limit unaffected by changes to the system time.
    p.PumpEvents(w);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(RenderWindow, HidingTheWindowPausesAndShowingItResumes) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  host::World& w = world->world;
  // The condition never holds, so this always pumps for the full two seconds. Pausing is then
  // cleared by hand, to start from a known state whatever those events did.
  PumpUntil(*platform, w, [] { return false; });  // settle the start-up events
  w.SetPaused(false);
  // The anchors ^ and $ demand the whole title, so a longer title that merely contains this one
  // doesn't match.
  const std::string find = "xdotool search --name '^" + title + "$' ";
  ASSERT_EQ(std::system((find + "windowunmap --sync").c_str()), 0);
  // The --sync option waits for the window itself to change, but the world learns of it only when
  // the platform's events are pumped, hence the polling.
  EXPECT_TRUE(PumpUntil(*platform, w, [&] { return w.paused(); })) << "unmapped (minimised) must pause";
  ASSERT_EQ(std::system((find + "windowmap --sync").c_str()), 0);
  EXPECT_TRUE(PumpUntil(*platform, w, [&] { return !w.paused(); })) << "mapped again must resume";
  // Hiding the window must not be mistaken for closing it.
  EXPECT_FALSE(w.quitRequested());
}

}  // namespace
