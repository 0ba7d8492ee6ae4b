// Frame cost of the demo scene (10,000 floor cells, lit objects with soft shadows, a line,
// particles) at 720x1280 on an offscreen GLES 3 context, drawn with instancing against one draw
// call per object, in the same run. Each iteration is one world step plus the full GPU frame
// (glFinish), so the figure includes the software rasteriser's work when run on llvmpipe.
//
//   LIBGL_ALWAYS_SOFTWARE=1 build/release/bench/render/render_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "demo_components.h"
#include "host/anim/anim_types.h"
#include "host/app/screen.h"
#include "host/content/content_loader.h"
#include "host/render/camera.h"
#include "host/render/camera_brain.h"
#include "host/render/render_scene.h"
#include "host/render/render_types.h"
#include "host/scene/world.h"
#include "host/ui/ui_module.h"
#include "host_backends/gles_renderer.h"
#include "host_backends/sdl_platform.h"

namespace {

struct DemoScene {
  std::unique_ptr<host::SdlPlatform> platform;
  host::RenderScene scene;
  host::FolderContentSource content{STAMP_SOURCE_CONTENT_DIR};
  std::unique_ptr<host::World> world;
  std::unique_ptr<host::ContentLoader> loader;
  std::unique_ptr<host::GlesRenderer> renderer;
  std::unique_ptr<host::UiModule> ui;
  bool ok = false;

  DemoScene() {
    host::RegisterRenderTypes();
    host::RegisterAnimTypes();
    host::RegisterUiTypes();
    demo::RegisterDemoComponents();
    host::SdlWindowOptions o;
    o.offscreen = true;
    o.width = 720;
    o.height = 1280;
    platform = std::make_unique<host::SdlPlatform>(o);
    if (host::Status s = platform->Open(); !s) {
      std::fprintf(stderr, "render_bench: %s\n", s.error().message.c_str());
      return;
    }
    world = std::make_unique<host::World>();
    world->SetService<host::RenderScene>(&scene);
    renderer = std::make_unique<host::GlesRenderer>(*world, scene);
    if (host::Status s = renderer->Initialize(); !s) {
      std::fprintf(stderr, "render_bench: %s\n", s.error().message.c_str());
      return;
    }
    world->AddSystem(renderer.get());
    world->SetService<host::OverlayHost>(renderer.get());
    // The demo's user interface draws in the overlay pass, as in the game.
    ui = std::make_unique<host::UiModule>();
    if (host::Status s = ui->Attach(*world, *platform, host::AppOptions{}); !s) {
      std::fprintf(stderr, "render_bench: %s\n", s.error().message.c_str());
      return;
    }
    world->SetService<host::ContentSource>(&content);
    loader = std::make_unique<host::ContentLoader>(*world, content);
    world->SetService<host::ContentLoader>(loader.get());
    if (auto r = loader->LoadScene("scenes/demo.scene.json"); !r) {
      std::fprintf(stderr, "render_bench: %s\n", r.error().message.c_str());
      return;
    }
    // Both variants must draw the same view: the camera brain would swap and blend views over
    // time, so it is switched off and the main camera keeps its place from the scene file.
    for (host::CameraBrain* brain : world->FindObjectsOfType<host::CameraBrain>()) brain->SetEnabled(false);
    if (host::Camera* cam = host::Camera::main()) {
      cameraPosition = cam->transform().position();
      cameraRotation = cam->transform().rotation();
    }
    ok = true;
  }
  // Puts the main camera back where the scene placed it.
  void HoldCamera() const {
    if (host::Camera* cam = host::Camera::main())
      cam->transform().SetPositionAndRotation(cameraPosition, cameraRotation);
  }
  host::Vector3 cameraPosition;
  host::Quaternion cameraRotation;
  ~DemoScene() {
    if (world && ui) ui->Detach(*world);
    if (world && renderer) world->RemoveSystem(renderer.get());
    world.reset();
    loader.reset();
    ui.reset();
    renderer.reset();
  }
};

DemoScene& Demo() {
  static DemoScene demo;
  return demo;
}

void BM_DemoFrame(benchmark::State& state) {
  DemoScene& d = Demo();
  if (!d.ok) {
    state.SkipWithError("no offscreen GLES 3 context or no demo scene");
    return;
  }
  d.renderer->SetInstancing(state.range(0) != 0);
  // Warm up: uploads and the first shadow map.
  for (int i = 0; i < 3; ++i) d.world->Step(1.0 / 60.0);
  d.renderer->Finish();
  for (auto _ : state) {
    d.HoldCamera();
    d.world->Step(1.0 / 60.0);
    d.renderer->Finish();
  }
  const host::RenderStats& s = d.renderer->stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["shadow_draws"] = s.shadowDrawCalls;
  state.counters["objects_drawn"] = s.objectsDrawn;
  state.counters["objects_culled"] = s.objectsCulled;
  state.counters["width"] = host::Screen::width();
  state.counters["height"] = host::Screen::height();
}
BENCHMARK(BM_DemoFrame)->ArgName("instanced")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU side alone: one world step without drawing (the walk, batching and culling are in
// Render; this is what the frame costs before the renderer's work).
void BM_DemoStepWithoutRenderer(benchmark::State& state) {
  DemoScene& d = Demo();
  if (!d.ok) {
    state.SkipWithError("no offscreen GLES 3 context or no demo scene");
    return;
  }
  d.world->RemoveSystem(d.renderer.get());
  for (auto _ : state) d.world->Step(1.0 / 60.0);
  d.world->AddSystem(d.renderer.get());
}
BENCHMARK(BM_DemoStepWithoutRenderer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
