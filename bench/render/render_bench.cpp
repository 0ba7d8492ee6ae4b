// Frame cost of the demo scene (10,000 floor cells, lit objects with soft shadows, a line,
// particles) at 720x1280 on an offscreen GLES 3 context, drawn with instancing against one draw
// call per object, in the same run. Each iteration is one world step plus the full GPU frame
// (glFinish), so the figure includes the software rasteriser's work when run on llvmpipe.
//
//   LIBGL_ALWAYS_SOFTWARE=1 build/release/bench/render/render_bench --benchmark_min_time=2
//
// The draw list alone (no GL context): building the demo's list, and a headless world step with
// and without the DrawListSystem, with the heap allocations each build makes; and a stamping
// zone's floor (BM_ZoneDrawListBuild): cells with a floor plane and a transparent highlight quad.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "demo_components.h"
#include "host/anim/anim_types.h"
#include "host/app/screen.h"
#include "host/content/content_loader.h"
#include "host/render/camera.h"
#include "host/render/camera_brain.h"
#include "host/render/draw_list.h"
#include "host/render/draw_list_system.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/mesh.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/render/render_scene.h"
#include "host/render/render_types.h"
#include "host/scene/world.h"
#include "host/ui/ui_module.h"
#include "host_backends/gles_renderer.h"
#include "host_backends/headless_platform.h"
#include "host_backends/sdl_platform.h"

namespace {

// Every heap allocation of the process, counted so a benchmark can report those of its loop.
std::atomic<std::uint64_t> gAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t /*size*/) noexcept { std::free(p); }

namespace {

void RegisterTypesOnce() {
  static const bool registered = [] {
    host::RegisterRenderTypes();
    host::RegisterAnimTypes();
    host::RegisterUiTypes();
    demo::RegisterDemoComponents();
    return true;
  }();
  (void)registered;
}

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
    RegisterTypesOnce();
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
    platform->Serve(world.get());  // the world's Screen is the offscreen drawable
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
    if (host::Camera* cam = host::Camera::main(*world)) {
      cameraPosition = cam->transform().position();
      cameraRotation = cam->transform().rotation();
    }
    ok = true;
  }
  // Puts the main camera back where the scene placed it.
  void HoldCamera() const {
    if (host::Camera* cam = host::Camera::main(*world))
      cam->transform().SetPositionAndRotation(cameraPosition, cameraRotation);
  }
  host::Vector3 cameraPosition;
  host::Quaternion cameraRotation;
  ~DemoScene() {
    if (world && ui) ui->Detach(*world);
    if (world && renderer) world->RemoveSystem(renderer.get());
    if (platform) platform->Serve(nullptr);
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
  state.counters["width"] = d.world->screen().width();
  state.counters["height"] = d.world->screen().height();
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

// The demo scene in a world without a GL context, as a headless run has it.
struct HeadlessDemo {
  host::HeadlessPlatform platform;
  host::RenderScene scene;
  host::FolderContentSource content{STAMP_SOURCE_CONTENT_DIR};
  std::unique_ptr<host::World> world;
  std::unique_ptr<host::ContentLoader> loader;
  std::unique_ptr<host::UiModule> ui;
  std::unique_ptr<host::DrawListSystem> lists;
  bool ok = false;

  HeadlessDemo() {
    RegisterTypesOnce();
    world = std::make_unique<host::World>();
    world->SetService<host::RenderScene>(&scene);
    world->SetService<host::ContentSource>(&content);
    ui = std::make_unique<host::UiModule>();
    if (host::Status s = ui->Attach(*world, platform, host::AppOptions{}); !s) return;
    loader = std::make_unique<host::ContentLoader>(*world, content);
    world->SetService<host::ContentLoader>(loader.get());
    if (auto r = loader->LoadScene("scenes/demo.scene.json"); !r) {
      std::fprintf(stderr, "render_bench: %s\n", r.error().message.c_str());
      return;
    }
    lists = std::make_unique<host::DrawListSystem>(*world, scene);
    ok = true;
  }
  ~HeadlessDemo() {
    if (world && ui) ui->Detach(*world);
    world.reset();
    loader.reset();
    ui.reset();
  }
};

HeadlessDemo& Headless() {
  static HeadlessDemo demo;
  return demo;
}

// Building the demo's draw list (10,000 cells, culling both frustums, particles, a line), with
// the heap allocations per build once its buffers have grown.
void BM_DrawListBuild(benchmark::State& state) {
  HeadlessDemo& d = Headless();
  if (!d.ok) {
    state.SkipWithError("no demo scene");
    return;
  }
  for (int i = 0; i < 3; ++i) d.world->Step(1.0 / 60.0);
  host::DrawListBuilder builder;
  for (int i = 0; i < 3; ++i) builder.Build(*d.world, d.scene);
  const std::uint64_t before = gAllocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(&builder.Build(*d.world, d.scene));
  const auto builds = static_cast<double>(state.iterations());
  state.counters["allocs_per_build"] = static_cast<double>(gAllocations.load() - before) / builds;
  const host::DrawList& l = builder.list();
  state.counters["draw_calls"] = l.DrawCalls();
  state.counters["triangles"] = static_cast<double>(l.Triangles());
  state.counters["instances"] = static_cast<double>(l.instances.size());
}
BENCHMARK(BM_DrawListBuild)->Unit(benchmark::kMillisecond);

// A headless frame of the demo with the draw list built in the render step (1) or not (0).
void BM_HeadlessDemoStep(benchmark::State& state) {
  HeadlessDemo& d = Headless();
  if (!d.ok) {
    state.SkipWithError("no demo scene");
    return;
  }
  const bool withList = state.range(0) != 0;
  if (withList) d.world->AddSystem(d.lists.get());
  for (auto _ : state) d.world->Step(1.0 / 60.0);
  if (withList) d.world->RemoveSystem(d.lists.get());
}
BENCHMARK(BM_HeadlessDemoStep)->ArgName("draw_list")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A stamping zone's floor as the game has it, built in code: `side` × `side` unlocked cells one
// unit apart, each a floor plane (opaque, shared material, casting) and a highlight quad just
// above it (transparent, unlit, no shadows), seen whole by a camera above and behind it.
struct ZoneFloor {
  enum class Highlight {
    kHidden,        // one shared highlight material at alpha 0 (a zone at rest)
    kHiddenCopies,  // each quad its own copy at alpha 0 (as left by a per-cell tint)
    kShown,         // one shared highlight material at alpha 0.5 (a zone highlighting)
  };
  host::RenderScene scene;
  std::unique_ptr<host::World> world;
  std::shared_ptr<host::Mesh> plane = host::Mesh::CreatePlane();
  std::shared_ptr<host::Material> floor = std::make_shared<host::Material>();
  std::shared_ptr<host::Material> highlight = std::make_shared<host::Material>();

  ZoneFloor(int side, Highlight mode) {
    RegisterTypesOnce();
    world = std::make_unique<host::World>();
    world->screen().SetSize(720, 1280);
    world->SetService<host::RenderScene>(&scene);
    highlight->transparent = true;
    highlight->lit = false;
    highlight->baseColor = host::Color(1, 0.85f, 0.45f, mode == Highlight::kShown ? 0.5f : 0.0f);
    host::GameObject* cam = world->CreateObject("Camera");
    cam->SetTag(host::Camera::kMainCameraTag);
    const float s = static_cast<float>(side);
    cam->transform().SetPosition({0, 1.1f * s + 4, -0.9f * s - 4});
    cam->transform().SetEulerAngles({50, 0, 0});
    cam->AddComponent<host::Camera>();
    world->CreateObject("Sun")->AddComponent<host::Light>()->transform().SetEulerAngles({50, -30, 0});
    host::GameObject* zone = world->CreateObject("Zone");
    for (int z = 0; z < side; ++z) {
      for (int x = 0; x < side; ++x) {
        host::GameObject* cell = world->CreateObject("Cell", &zone->transform());
        cell->transform().SetLocalPosition({x - 0.5f * (s - 1), 0, z - 0.5f * (s - 1)});
        host::GameObject* f = world->CreateObject("Floor", &cell->transform());
        f->transform().SetLocalScale({0.98f, 1, 0.98f});
        f->AddComponent<host::MeshFilter>()->mesh = plane;
        f->AddComponent<host::MeshRenderer>()->SetSharedMaterial(floor);
        host::GameObject* h = world->CreateObject("Highlight", &cell->transform());
        h->transform().SetLocalPosition({0, 0.015f, 0});
        h->transform().SetLocalScale({0.9f, 1, 0.9f});
        h->AddComponent<host::MeshFilter>()->mesh = plane;
        auto* r = h->AddComponent<host::MeshRenderer>();
        r->castShadows = false;
        r->receiveShadows = false;
        r->SetSharedMaterial(mode == Highlight::kHiddenCopies ? host::Material::CreateInstance(*highlight) : highlight);
      }
    }
    world->Step(1.0 / 60.0);  // starts the components: the renderers list themselves
  }
};

// Building the list of a zone of `side`² cells: draw calls, transparent draws and CPU time.
void BM_ZoneDrawListBuild(benchmark::State& state) {
  ZoneFloor zone(static_cast<int>(state.range(0)), static_cast<ZoneFloor::Highlight>(state.range(1)));
  host::DrawListBuilder builder;
  for (int i = 0; i < 3; ++i) builder.Build(*zone.world, zone.scene);
  const std::uint64_t before = gAllocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(&builder.Build(*zone.world, zone.scene));
  const auto builds = static_cast<double>(state.iterations());
  state.counters["allocs_per_build"] = static_cast<double>(gAllocations.load() - before) / builds;
  const host::DrawList& l = builder.list();
  state.counters["draw_calls"] = l.DrawCalls();
  state.counters["transparent_draws"] = static_cast<double>(l.transparentDraws.size());
  state.counters["objects_drawn"] = l.objectsDrawn;
}
BENCHMARK(BM_ZoneDrawListBuild)
    ->ArgNames({"side", "highlight"})
    ->ArgsProduct({{6, 100}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
