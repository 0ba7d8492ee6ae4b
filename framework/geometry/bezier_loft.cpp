/*
 * Sweeps a 2D outline along a spline and turns the rings into a triangle mesh. GenerateMesh takes
 * the outline from the path if one is set, checks the settings, fills working_, builds local
 * vertex, uv and index lists, and writes them to the mesh only at the end. Build passes the result
 * to the mesh filter, and Update repeats that on request. The profile, working_ and mesh members
 * carry state from one build to the next.
 */
#include "framework/geometry/bezier_loft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "framework/geometry/poly_path.h"
#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/core/matrix4x4.h"
#include "host/render/mesh.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/scene/game_object.h"

namespace Orvane {

using host::Vector2;
using host::Vector3;

// The limit itself is accepted. An empty string tells the list reader that the point is fine.
std::string BezierLoft::ProfileCheck::Refuse(const Vector2& p) {
  const float m = Bezier::kMaxCoordinate;
  if (std::fabs(p.x) > m || std::fabs(p.y) > m) return "a coordinate beyond " + std::to_string(static_cast<int>(m));
  return {};
}

namespace {

// rot(x, y) = (-y, x): +90 degrees about the frame's z axis.
Vector2 Rot(const Vector2& v) { return {-v.y, v.x}; }

}  // namespace

// Slot c holds the original point and slot 2m - 1 - c its offset copy, so the copy runs backwards.
// With (0, 0), (1, 1) and thickness 0.1, the slots become (0, 0), (1, 1), (0.93, 1.07), (-0.07,
// 0.07).
void BezierLoft::MakeWorkingProfile() {
  working_.clear();
  if (!duplicationClose) {
    working_.assign(profile.begin(), profile.end());
    return;
  }
  const std::size_t m = profile.size();
  working_.resize(2 * m);
  for (std::size_t c = 0; c < m; ++c) {
    Vector2 normal{0.0f, 0.0f};
    // An end point has one edge, an inner point two. The edges are summed at full length, so the
    // longer one pulls the normal towards its own.
    if (c + 1 < m) normal = Rot(profile[c + 1] - profile[c]);
    if (c > 0) normal = normal + Rot(profile[c] - profile[c - 1]);
    const float length = normal.Magnitude();
    // Coincident points, or a profile that folds straight back, give a sum near zero. The copy
    // then lands on the original point instead of dividing by almost nothing.
    normal = length < 0.00001f ? Vector2{0.0f, 0.0f} : normal / length;
    working_[c] = profile[c];
    working_[2 * m - 1 - c] = profile[c] + normal * thickness;
  }
}

// Being const, it cannot store a component it looks up, so it uses a local pointer. Four points
// with subCount 20 give 61 rings open and 81 looped.
std::size_t BezierLoft::RingCount() const {
  const Bezier* bezier = bezier_.Get();
  if (bezier == nullptr) bezier = GetComponent<Bezier>();
  if (bezier == nullptr || bezier->pointCount() < 2 || !ValidateProfile() || subCount < 1) return 0;
  const auto n = static_cast<std::size_t>(bezier->pointCount());
  const std::size_t segments = bezier->loop ? n : n - 1;
  return segments * static_cast<std::size_t>(subCount) + 1;
}

std::shared_ptr<host::Mesh> BezierLoft::GenerateMesh() {
  if (const PolyPath* path = profilePath.Get()) {
    // A path longer than a content profile may be keeps its first kMaxProfilePoints points.
    const std::size_t n = std::min(path->points.size(), kMaxProfilePoints);
    if (n < path->points.size()) {
      host::Log::Warning("geometry.loft_long_path: '{}': the profile path has {} points; the first {} are used",
                         gameObject().name(), path->points.size(), n);
    }
    // The path overwrites the profile setting itself, so its points stay in use after profilePath
    // is unset. Their z and rotation are dropped.
    profile.clear();
    for (std::size_t i = 0; i < n; ++i) profile.push_back({path->points[i].position.x, path->points[i].position.y});
  }
  if (!bezier_) bezier_ = GetComponent<Bezier>();
  const Bezier* bezier = bezier_.Get();
  const std::string& name = gameObject().name();
  if (bezier == nullptr) {
    host::Log::Error("geometry.loft_no_bezier: '{}': a BezierLoft needs a Bezier on its object", name);
    return mesh;
  }
  if (!ValidateProfile()) {
    host::Log::Error(
        "geometry.loft_short_profile: '{}': the profile has {} point(s), at least 2 are needed; "
        "the mesh is left as it was",
        name, profile.size());
    return mesh;
  }
  const int n = bezier->pointCount();
  if (n < 2) {
    host::Log::Error(
        "geometry.loft_short_spline: '{}': the spline has {} point(s), at least 2 are needed; "
        "no geometry is built",
        name, n);
    if (mesh) mesh->Clear();
    return mesh;
  }
  if (subCount < 1 || subCount > kMaxSubCount) {  // content keeps to this; code may not
    host::Log::Error("geometry.loft_sub_count: '{}': subCount {} is outside 1..{}", name, subCount, kMaxSubCount);
    return mesh;
  }
  // The checks above guarantee at least two rings here, so rings - 1 below cannot wrap around.
  const std::size_t rings = RingCount();
  const std::size_t length = WorkingProfileLength();  // L
  const std::size_t ringVertices = length + 1;
  // Dividing the limit avoids a product that could overflow. A profile of 4 has rings of 5
  // vertices, so up to 209715 rings pass.
  if (rings > kMaxVertices / ringVertices) {
    host::Log::Error("geometry.loft_too_large: '{}': {} rings of {} vertices, at most {} vertices", name, rings,
                     ringVertices, kMaxVertices);
    return mesh;
  }
  // Must run before the sweep, which indexes working_ modulo length and relies on its size being
  // exactly that.
  MakeWorkingProfile();

  const std::size_t bands = close ? length : length - 1;  // quads per pair of rings
  std::vector<Vector3> vertices;
  std::vector<Vector2> uvs;
  std::vector<std::uint32_t> triangles;
  vertices.reserve(rings * ringVertices);
  uvs.reserve(rings * ringVertices);
  triangles.reserve((rings - 1) * bands * 6);

  const int sub = subCount;
  const int segments = bezier->loop ? n : n - 1;
  // Scaled by n - 1 even with a loop: four points reach v = 1 at the end of an open spline, but 80
  // / 60 = 1.33 at the end of a looped one.
  const float vScale = 1.0f / (static_cast<float>(sub) * static_cast<float>(n - 1));
  const float uScale = 1.0f / static_cast<float>(length);
  for (int i = 0; i < segments; ++i) {
    const int extra = i == segments - 1 ? 1 : 0;  // the end ring of the last segment
    for (int j = 0; j < sub + extra; ++j) {
      host::Matrix4x4 frame;
      // A ring that cannot be evaluated is left out. Indices come from the vertices already
      // written, so the next ring joins the last one that was.
      if (!bezier->LocalEvaluate(i, static_cast<float>(j) / static_cast<float>(sub), frame)) continue;
      const auto start = static_cast<std::uint32_t>(vertices.size());
      const float v = static_cast<float>(i * sub + j) * vScale;
      for (std::size_t k = 0; k <= length; ++k) {
        const Vector2& p = working_[k % length];
        vertices.push_back(frame.MultiplyPoint3x4({p.x, p.y, 0.0f}));
        uvs.emplace_back(static_cast<float>(k) * uScale, v);
      }
      // The first ring written has no earlier ring to join.
      if (start == 0) continue;
      const auto step = static_cast<std::uint32_t>(length);  // c - L - 1 is vertex t of the previous ring
      // With length 2 and start 3, band 0 gives the triangles (3, 0, 1) and (3, 1, 4).
      for (std::uint32_t t = 0; t < bands; ++t) {
        const std::uint32_t c = start + t;
        triangles.insert(triangles.end(), {c, c - step - 1, c - step, c, c - step, c + 1});
      }
    }
  }

  if (!mesh) {
    mesh = std::make_shared<host::Mesh>();
    mesh->name = name + " Loft";
  }
  mesh->MarkDynamic();
  mesh->Clear();
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles), 0);
  mesh->SetUVs(0, std::move(uvs));
  // Normals need the triangles, and tangents need normals and uvs, so these steps come after the
  // lists are set.
  mesh->RecalculateNormals();
  mesh->RecalculateTangents();
  mesh->RecalculateBounds();
  return mesh;
}

void BezierLoft::Build() {
  // A refused build returns the mesh already held, so the filter is given that one again, or none
  // if no build has succeeded yet.
  std::shared_ptr<host::Mesh> built = GenerateMesh();
  if (!meshRenderer_) meshRenderer_ = GetComponent<host::MeshRenderer>();
  if (!meshFilter_) meshFilter_ = GetComponent<host::MeshFilter>();
  host::MeshFilter* filter = meshFilter_.Get();
  if (filter == nullptr) {
    host::Log::Error("geometry.loft_no_filter: '{}': a BezierLoft needs a MeshFilter on its object",
                     gameObject().name());
    return;
  }
  filter->SetSharedMesh(std::move(built));
}

void BezierLoft::Update() {
  if (autoUpdate) Build();
}

void BezierLoft::Describe(host::TypeBuilder<BezierLoft>& t) {
  t.Field("profile", &BezierLoft::profile);
  t.Field("profilePath", &BezierLoft::profilePath);
  t.Field("thickness", &BezierLoft::thickness).Range(-kMaxThickness, kMaxThickness);
  t.Field("duplicationClose", &BezierLoft::duplicationClose);
  t.Field("close", &BezierLoft::close);
  t.Field("subCount", &BezierLoft::subCount).Range(1, kMaxSubCount);
  t.Field("autoUpdate", &BezierLoft::autoUpdate);
  t.Call("Build", &BezierLoft::Build);
}

}  // namespace Orvane
