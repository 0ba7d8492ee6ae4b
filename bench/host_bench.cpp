// Host hot paths: the per-frame walk over many components, cloning a cell grid, routines.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
