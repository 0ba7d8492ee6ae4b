// Navigation mesh of a 100 m x 100 m level with 200 box obstacles (1..3 m, seeded placement):
//   BM_NavBuild    one whole build (Recast, cell 0.2 m: a 500 x 500 grid) from the collected boxes.
//   BM_NavPath     one path query between two random floor points (1,000 pairs, cycled); the
//                  reported median across repetitions is the per-query figure (bar: below 0.1 ms).
//   nav_bench --benchmark_min_time=0.05 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "host/core/matrix4x4.h"
#include "host/nav/nav_geometry.h"
#include "host/nav/nav_mesh.h"

namespace {

host::NavGeometry Level() {
  host::NavGeometry g;
  g.AddBox(host::Matrix4x4::Identity(), {0, -0.05f, 0}, {100, 0.1f, 100});
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-46.0f, 46.0f);
  std::uniform_real_distribution<float> side(1.0f, 3.0f);
  for (int i = 0; i < 200; ++i) {
    const float w = side(rng);
    const float d = side(rng);
    g.AddBox(host::Matrix4x4::Identity(), {pos(rng), 1.0f, pos(rng)}, {w, 2.0f, d});
  }
  return g;
}

host::NavBuildSettings Settings() {
  host::NavBuildSettings s;
  s.size = {102, 8, 102};
  s.agentRadius = 0.4f;
  return s;
}

// The same 1,000 start/goal pairs on the floor for every path benchmark, each snapped onto the mesh
// first (points inside an obstacle are drawn again).
std::vector<std::pair<host::Vector3, host::Vector3>> QueryPairs(const host::NavMesh& mesh) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-48.0f, 48.0f);
  std::vector<std::pair<host::Vector3, host::Vector3>> pairs;
  while (pairs.size() < 1000) {
    host::Vector3 a;
    host::Vector3 b;
    if (mesh.SamplePosition({pos(rng), 0, pos(rng)}, a) && mesh.SamplePosition({pos(rng), 0, pos(rng)}, b)) {
      pairs.emplace_back(a, b);
    }
  }
  return pairs;
}

void BM_NavBuild(benchmark::State& state) {
  const host::NavGeometry g = Level();
  const host::NavBuildSettings s = Settings();
  host::NavMesh mesh;
  for (auto _ : state) {
    if (!mesh.Build(g, s)) state.SkipWithError("build failed");
    benchmark::DoNotOptimize(mesh.polygonCount());
  }
  state.counters["polygons"] = mesh.polygonCount();
  state.counters["triangles"] = static_cast<double>(g.triangleCount());
}
BENCHMARK(BM_NavBuild)->Unit(benchmark::kMillisecond);

void BM_NavPath(benchmark::State& state) {
  host::NavMesh mesh;
  if (!mesh.Build(Level(), Settings())) {
    state.SkipWithError("build failed");
    return;
  }
  const auto pairs = QueryPairs(mesh);
  host::NavMeshPath path;
  std::size_t i = 0;
  std::size_t found = 0;
  std::size_t corners = 0;
  for (auto _ : state) {
    const auto& [a, b] = pairs[i];
    i = (i + 1) % pairs.size();
    found += mesh.CalculatePath(a, b, path) ? 1 : 0;
    corners += static_cast<std::size_t>(path.cornerCount());
  }
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NavPath)->Unit(benchmark::kMicrosecond);

// All 1,000 queries in one go: the whole batch per iteration.
void BM_NavPath1000(benchmark::State& state) {
  host::NavMesh mesh;
  if (!mesh.Build(Level(), Settings())) {
    state.SkipWithError("build failed");
    return;
  }
  const auto pairs = QueryPairs(mesh);
  host::NavMeshPath path;
  for (auto _ : state) {
    for (const auto& [a, b] : pairs) benchmark::DoNotOptimize(mesh.CalculatePath(a, b, path));
  }
}
BENCHMARK(BM_NavPath1000)->Unit(benchmark::kMillisecond);

// The same 1,000 queries, each timed on its own: the median and 99th percentile query in
// microseconds as counters (the bar is the median, below 100 us).
void BM_NavPathMedian(benchmark::State& state) {
  host::NavMesh mesh;
  if (!mesh.Build(Level(), Settings())) {
    state.SkipWithError("build failed");
    return;
  }
  const auto pairs = QueryPairs(mesh);
  host::NavMeshPath path;
  std::vector<double> us;
  us.reserve(pairs.size());
  for (auto _ : state) {
    us.clear();
    for (const auto& [a, b] : pairs) {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(mesh.CalculatePath(a, b, path));
      us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["max_us"] = us.back();
}
BENCHMARK(BM_NavPathMedian)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
