// The loft of a 100-point spline with a 16-point profile (subCount 20: 1,981 rings, 33,677
// vertices, 59,400 triangles; 63,360 with close), built again and again into the same mesh.
//
//   BM_LoftBuild/C    C = 0: open profile, 1: close (one more quad per band)
//   counters: vertices, triangles   of the mesh built
//             allocs_per_build      heap allocations of one Build(): 4 (the vertex, uv and index
//                                   lists, the mesh's normals), none per vertex or ring
//
//   geometry_bench --benchmark_min_time=0.05
#include <benchmark/benchmark.h>

#include <cmath>

#include "alloc_counter.h"
#include "framework/geometry/bezier.h"
#include "framework/geometry/bezier_loft.h"
#include "host/render/mesh.h"
#include "host/render/mesh_filter.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"

namespace {

using alloc_counter::gAllocations;
using host::Vector2;
using host::Vector3;
using Orvane::Bezier;
using Orvane::BezierLoft;

void BM_LoftBuild(benchmark::State& state) {
  host::World world;
  host::GameObject* go = world.CreateObject("Road");
  auto* bezier = go->AddComponent<Bezier>();
  go->AddComponent<host::MeshFilter>();
  auto* loft = go->AddComponent<BezierLoft>();
  bezier->controlPoints.clear();
  for (int i = 0; i < 100; ++i) {  // a winding road, 2 units between points
    Bezier::Point p;
    p.position = {std::sin(static_cast<float>(i) * 0.3f) * 4.0f, 0.0f, static_cast<float>(i) * 2.0f};
    const Vector3 along{std::cos(static_cast<float>(i) * 0.3f) * 1.2f * 0.3f, 0.0f, 0.7f};
    p.inTangentHandle = p.position - along;
    p.outTangentHandle = p.position + along;
    p.inTangentTwistHandle = p.inTangentHandle + Vector3::Up();
    p.outTangentTwistHandle = p.outTangentHandle + Vector3::Up();
    bezier->controlPoints.push_back(p);
  }
  loft->profile.clear();
  for (int k = 0; k < 16; ++k) {  // a half-pipe, right to left
    const float a = 3.14159265f * static_cast<float>(k) / 15.0f;
    loft->profile.push_back(Vector2{std::cos(a) * 2.0f, 1.0f - std::sin(a)});
  }
  loft->close = state.range(0) != 0;
  loft->Build();  // the first build creates the mesh
  long builds = 0;
  const long before = gAllocations.load();
  for (auto _ : state) {
    loft->Build();
    ++builds;
  }
  const long allocs = gAllocations.load() - before;
  const host::Mesh* mesh = loft->mesh.get();
  state.counters["vertices"] = static_cast<double>(mesh->vertexCount());
  state.counters["triangles"] = static_cast<double>(mesh->GetTriangles(0).size() / 3);
  state.counters["allocs_per_build"] = builds > 0 ? static_cast<double>(allocs) / static_cast<double>(builds) : 0.0;
}
BENCHMARK(BM_LoftBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
