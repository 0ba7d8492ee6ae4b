// Physics hot paths at stamping scale: one fixed step with 30 heads' rays over N static cells;
// our ray cast against Bullet's own rayTest in the same world; switching cells off and on.
//
//   physics_bench --benchmark_min_time=0.05
//   valgrind --tool=callgrind --toggle-collect=physics_bench_measured_steps physics_bench --callgrind-cells=100
//   (or --toggle-collect=physics_bench_toggle: switching a fifth of the cells off and on)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "host_backends/bullet_probe.h"
#include "physics_scene.h"

namespace {

using physics_bench::StampScene;

struct TestRay {
  host::Vector3 from;
  host::Vector3 dir;
  float length;
};

// Game-like rays over the cell floor: mostly down from head height, some slanted, a few misses.
std::vector<TestRay> MakeRays(const StampScene& scene, int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> over(-1.0f, static_cast<float>(scene.side));
  std::uniform_real_distribution<float> tilt(-0.5f, 0.5f);
  std::vector<TestRay> rays;
  for (int i = 0; i < count; ++i) {
    const host::Vector3 dir{tilt(rng), -1, tilt(rng)};
    rays.push_back({host::Vector3{over(rng), 1.0f, over(rng)}, dir.Normalized(), 5.0f});
  }
  return rays;
}

// One ray each way over the cells: our cast, and Bullet's own rayTest in the same world.
bool OurCast(StampScene& scene, const TestRay& r, host::RaycastHit& hit) {
  return scene.physics.Raycast(r.from, r.dir, hit, r.length, host::LayerMask(physics_bench::kCellLayer));
}
bool RawCast(StampScene& scene, const TestRay& r, host::RaycastHit& hit) {
  return host::bullet_probe::RawRaycast(scene.physics, r.from, r.dir, r.length,
                                        host::LayerMask(physics_bench::kCellLayer), hit);
}

void BM_PhysicsStep(benchmark::State& state) {
  StampScene scene(static_cast<int>(state.range(0)));
  const long before = alloc_counter::gAllocations.load();
  std::int64_t steps = 0;
  for (auto _ : state) {
    scene.Step();
    ++steps;
  }
  const auto stats = scene.physics.GetStats();
  state.counters["allocs/step"] =
      static_cast<double>(alloc_counter::gAllocations.load() - before) / static_cast<double>(steps);
  state.counters["pairs"] = stats.broadphasePairs;
  state.counters["staticPairs"] = stats.staticPairs;
  state.counters["hits/step"] = static_cast<double>(scene.hits) / static_cast<double>(scene.step);
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RaycastOurs(benchmark::State& state) {
  StampScene scene(static_cast<int>(state.range(0)));
  const auto rays = MakeRays(scene, 4096, 7);
  host::RaycastHit hit;
  std::size_t i = 0;
  int hits = 0;
  const long before = alloc_counter::gAllocations.load();
  for (auto _ : state) {
    hits += OurCast(scene, rays[i++ & 4095U], hit) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  state.counters["allocs"] = static_cast<double>(alloc_counter::gAllocations.load() - before);
}
BENCHMARK(BM_RaycastOurs)->Arg(10000);

void BM_RaycastRawBullet(benchmark::State& state) {
  StampScene scene(static_cast<int>(state.range(0)));
  const auto rays = MakeRays(scene, 4096, 7);
  host::RaycastHit hit;
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    hits += RawCast(scene, rays[i++ & 4095U], hit) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RaycastRawBullet)->Arg(10000);

}  // namespace

// The two loops of the ratio benchmark, apart so callgrind can count each.
extern "C" __attribute__((noinline)) int physics_bench_our_rays(StampScene* scene, const TestRay* rays, int count) {
  host::RaycastHit hit;
  int hits = 0;
  for (int i = 0; i < count; ++i) hits += OurCast(*scene, rays[i], hit) ? 1 : 0;
  return hits;
}

extern "C" __attribute__((noinline)) int physics_bench_raw_rays(StampScene* scene, const TestRay* rays, int count) {
  host::RaycastHit hit;
  int hits = 0;
  for (int i = 0; i < count; ++i) hits += RawCast(*scene, rays[i], hit) ? 1 : 0;
  return hits;
}

namespace {

// Both casts over the same rays in one run, and their ratio.
void BM_RaycastRatio(benchmark::State& state) {
  StampScene scene(static_cast<int>(state.range(0)));
  const auto rays = MakeRays(scene, 4096, 11);
  const int n = static_cast<int>(rays.size());
  double ours = 0;
  double raw = 0;
  int sink = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    sink += physics_bench_our_rays(&scene, rays.data(), n);
    const auto t1 = std::chrono::steady_clock::now();
    sink += physics_bench_raw_rays(&scene, rays.data(), n);
    const auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double, std::nano>(t1 - t0).count();
    raw += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  benchmark::DoNotOptimize(sink);
  const double total = static_cast<double>(state.iterations()) * static_cast<double>(n);
  state.counters["ours_ns"] = ours / total;
  state.counters["raw_ns"] = raw / total;
  state.counters["ratio"] = ours / raw;
}
BENCHMARK(BM_RaycastRatio)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// Switching one cell off and on again (two switches per iteration).
void BM_ToggleCell(benchmark::State& state) {
  StampScene scene(10000);
  std::size_t i = 0;
  for (auto _ : state) {
    host::BoxCollider* c = scene.cells[(i++ * 7919U) % scene.cells.size()];
    c->SetEnabled(false);
    c->SetEnabled(true);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ToggleCell);

// The step right after switching 2,000 cells back on, against a plain step.
void BM_StepAfterReenabling(benchmark::State& state) {
  StampScene scene(10000);
  const bool reenable = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int k = 0; k < 2000; ++k) scene.cells[static_cast<std::size_t>(k * 5)]->SetEnabled(false);
    scene.Step();
    if (reenable) {
      for (int k = 0; k < 2000; ++k) scene.cells[static_cast<std::size_t>(k * 5)]->SetEnabled(true);
    }
    state.ResumeTiming();
    scene.Step();
    if (!reenable) {
      state.PauseTiming();
      for (int k = 0; k < 2000; ++k) scene.cells[static_cast<std::size_t>(k * 5)]->SetEnabled(true);
      scene.Step();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_StepAfterReenabling)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// Switches `count` cells off, then on again (callgrind counts this region too).
extern "C" __attribute__((noinline)) void physics_bench_toggle(StampScene* scene, int count) {
  for (int i = 0; i < count; ++i) scene->cells[static_cast<std::size_t>(i)]->SetEnabled(false);
  for (int i = 0; i < count; ++i) scene->cells[static_cast<std::size_t>(i)]->SetEnabled(true);
}

extern "C" __attribute__((noinline)) void physics_bench_plain_step(StampScene* scene) { scene->Step(); }
extern "C" __attribute__((noinline)) void physics_bench_step_after_reenable(StampScene* scene) { scene->Step(); }

// The region callgrind counts: `steps` fixed steps of a settled scene.
extern "C" __attribute__((noinline)) void physics_bench_measured_steps(StampScene* scene, int steps) {
  for (int i = 0; i < steps; ++i) scene->Step();
}

int main(int argc, char** argv) {
  host::bullet_probe::SetAllocator(alloc_counter::CountedAlloc, alloc_counter::CountedFree);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--callgrind-cells=", 18) == 0) {
      const int cells = std::atoi(argv[i] + 18);
      StampScene scene(cells);
      physics_bench_measured_steps(&scene, 100);
      physics_bench_toggle(&scene, cells / 5);
      // One plain step, then the step right after switching a fifth of the cells back on.
      scene.Step();
      physics_bench_plain_step(&scene);
      for (int k = 0; k < cells / 5; ++k) scene.cells[static_cast<std::size_t>(k * 5)]->SetEnabled(false);
      scene.Step();
      for (int k = 0; k < cells / 5; ++k) scene.cells[static_cast<std::size_t>(k * 5)]->SetEnabled(true);
      physics_bench_step_after_reenable(&scene);
      std::printf("%d cells: 100 steps, %d hits\n", cells, scene.hits);
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
