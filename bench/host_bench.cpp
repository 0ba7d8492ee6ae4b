// Host hot paths: the per-frame walk over many components, cloning a cell grid, routines, an
// animator writing component fields.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "host/anim/anim_types.h"
#include "host/anim/animation_clip.h"
#include "host/anim/animator.h"
#include "host/anim/animator_controller.h"
#include "host/content/type_registry.h"
#include "host/scene/world.h"

namespace {

class Ticker : public host::Component {
 public:
  float value = 0;
  void Update() override { value += time().deltaTime(); }
};

class Cell : public host::Component {
 public:
  host::Ref<host::Transform> cross;
  int index = 0;
  static void Describe(host::TypeBuilder<Cell>& t) {
    t.Field("cross", &Cell::cross);
    t.Field("index", &Cell::index);
  }
};

// One frame over N updating components, next to N that override no per-frame step.
void BM_FrameWithUpdaters(benchmark::State& state) {
  host::World world;
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    world.CreateObject("ticker")->AddComponent<Ticker>();
    world.CreateObject("cell")->AddComponent<Cell>();
  }
  world.Step(0.016);
  for (auto _ : state) world.Step(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithUpdaters)->Arg(100)->Arg(10000);

// Cloning a zone template of N cells, each with a child and an internal reference.
void BM_CloneGrid(benchmark::State& state) {
  host::World world;
  host::GameObject* zone = world.CreateTemplate("zone");
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    host::GameObject* cell = world.CreateObject("cell", &zone->transform());
    host::GameObject* cross = world.CreateObject("cross", &cell->transform());
    auto* c = cell->AddComponent<Cell>();
    c->cross = &cross->transform();
    c->index = i;
  }
  for (auto _ : state) {
    host::GameObject* copy = world.Instantiate(*zone);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    world.DestroyImmediate(copy);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CloneGrid)->Arg(100)->Arg(2500)->Unit(benchmark::kMillisecond);

host::Routine Waiter() {
  while (true) co_await host::WaitFrame{};
}

// Resuming N routines that wait a frame each.
void BM_Routines(benchmark::State& state) {
  host::World world;
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.CreateObject("r")->AddComponent<Ticker>()->StartRoutine(Waiter());
  for (auto _ : state) world.Step(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Routines)->Arg(1000);

// What an animator's curves write: a float field and a colour field's channels.
class Gauge : public host::Component {
 public:
  float level = 0.0f;
  host::Color tint = host::Color::White();
  static void Describe(host::TypeBuilder<Gauge>& t) {
    t.Field("level", &Gauge::level);
    t.Field("tint", &Gauge::tint);
  }
};

// One animator step writing N bound component fields (state.range(1): 0 = a float field, 1 = a
// colour channel), each on its own child object. Fails when a step allocates: sampling a bound
// clip must not touch the heap.
void BM_AnimatorFieldCurves(benchmark::State& state) {
  host::RegisterAnimTypes();
  host::Types().Register<Gauge>("Gauge");
  const auto n = static_cast<int>(state.range(0));
  const bool colour = state.range(1) != 0;
  host::World world;
  host::GameObject* rig = world.CreateObject("rig");
  rig->SetActive(false);
  auto clip = std::make_shared<host::AnimationClip>();
  clip->length = 1.0f;
  clip->loop = true;
  for (int i = 0; i < n; ++i) {
    const std::string name = "g" + std::to_string(i);
    world.CreateObject(name, &rig->transform())->AddComponent<Gauge>();
    clip->curves.push_back({name, "Gauge", colour ? "tint.a" : "level",
                            host::AnimationCurve::Linear({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}})});
  }
  auto controller = std::make_shared<host::AnimatorController>();
  controller->states.push_back({"Run", clip, 1.0f, ""});
  auto* animator = rig->AddComponent<host::Animator>();
  animator->controller = controller;
  rig->SetActive(true);
  animator->Evaluate(1.0f / 60.0f);
  const long before = alloc_counter::gAllocations.load();
  long steps = 0;
  for (auto _ : state) {
    animator->Evaluate(1.0f / 60.0f);
    ++steps;
  }
  const double perStep = static_cast<double>(alloc_counter::gAllocations.load() - before) / static_cast<double>(steps);
  state.counters["allocs_per_step"] = perStep;
  state.SetItemsProcessed(state.iterations() * n);
  if (perStep > 0.0) state.SkipWithError("an animator step allocated");
}
BENCHMARK(BM_AnimatorFieldCurves)->Args({100, 0})->Args({1000, 0})->Args({1000, 1});

}  // namespace

BENCHMARK_MAIN();
