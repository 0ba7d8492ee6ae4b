/*
 * Holds a triangle mesh and builds the stock shapes. The Create functions collect vertices and
 * indices in a Builder, whose Make hands them to a new Mesh through the ordinary setters. Vertices
 * must be set before triangles, because SetTriangles checks indices against the vertices held at
 * that moment. Setters replace data and call Touch but leave the bounds alone, so
 * RecalculateBounds has to follow a change of vertices. Content arrives through the fields bound
 * in Describe, and OnLoaded then validates it or generates the chosen primitive.
 */
#include "host/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/core/mathf.h"

namespace host {
namespace {

// Gathers one shape. The lists v, n and uv grow together in Add, so one index addresses all three.
// Make moves the lists out, so a builder yields one mesh.
struct Builder {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> tri;

  std::uint32_t Add(const Vector3& p, const Vector3& normal, const Vector2& t) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(t);
    return static_cast<std::uint32_t>(v.size() - 1);
  }
  // a, b, c, d clockwise as seen from the front.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    tri.insert(tri.end(), {a, b, c, a, c, d});
  }
  // A face centred on `center` with outward normal `normal` and screen-up `up` seen from the
  // front; half sizes along its right and up axes.
  void Face(const Vector3& center, const Vector3& normal, const Vector3& up, float halfRight, float halfUp) {
    // Left-handed: right = up x forward, and a viewer of the front looks along -normal.
    const Vector3 right = Vector3::Cross(up, -normal) * halfRight;
    const Vector3 u = up * halfUp;
    // Corners run bottom left, top left, top right, bottom right, which is the clockwise order
    // Quad expects.
    const auto a = Add(center - right - u, normal, {0, 0});
    const auto b = Add(center - right + u, normal, {0, 1});
    const auto c = Add(center + right + u, normal, {1, 1});
    const auto d = Add(center + right - u, normal, {1, 0});
    Quad(a, b, c, d);
  }
  std::shared_ptr<Mesh> Make(std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    // Goes first: SetTriangles would reject any index against an empty mesh.
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUVs(0, std::move(uv));
    m->SetTriangles(std::move(tri), 0);
    m->RecalculateBounds();
    return m;
  }
};

}  // namespace

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box:
      return CreateBox();
    case PrimitiveType::Plane:
      return CreatePlane();
    case PrimitiveType::Quad:
      return CreateQuad();
    case PrimitiveType::Cylinder:
      return CreateCylinder();
    case PrimitiveType::Sphere:
      return CreateSphere();
    case PrimitiveType::None:
      break;
  }
  // None, or a value outside the enum, gives an empty mesh.
  return std::make_shared<Mesh>();
}

// Six faces with 4 vertices of their own give 24 vertices and 36 indices; sharing corners would
// force one normal on three faces.
std::shared_ptr<Mesh> Mesh::CreateBox(const Vector3& size) {
  Builder b;
  const Vector3 h = size * 0.5f;
  b.Face({h.x, 0, 0}, Vector3::Right(), Vector3::Up(), h.z, h.y);
  b.Face({-h.x, 0, 0}, Vector3::Left(), Vector3::Up(), h.z, h.y);
  b.Face({0, h.y, 0}, Vector3::Up(), Vector3::Forward(), h.x, h.z);
  b.Face({0, -h.y, 0}, Vector3::Down(), Vector3::Back(), h.x, h.z);
  b.Face({0, 0, h.z}, Vector3::Forward(), Vector3::Up(), h.x, h.y);
  b.Face({0, 0, -h.z}, Vector3::Back(), Vector3::Up(), h.x, h.y);
  return b.Make("Box");
}

std::shared_ptr<Mesh> Mesh::CreatePlane(float width, float depth, int subdivisions) {
  Builder b;
  // At least one cell. A side of n cells needs n + 1 vertices, so n = 2 gives 9 vertices and 8
  // triangles.
  const int n = std::max(1, subdivisions);
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(n);
      const float v = static_cast<float>(j) / static_cast<float>(n);
      b.Add({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vector3::Up(), {u, v});
    }
  }
  // Rows are stored one after another: with n = 2, at(1, 2) is 2 * 3 + 1 = 7.
  const auto at = [n](int i, int j) { return static_cast<std::uint32_t>(j * (n + 1) + i); };
  // Seen from above, x is right and z is up.
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) b.Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
  }
  return b.Make("Plane");
}

std::shared_ptr<Mesh> Mesh::CreateQuad(float width, float height) {
  Builder b;
  // Facing Back, the quad shows its front to a viewer looking along Forward.
  b.Face(Vector3::Zero(), Vector3::Back(), Vector3::Up(), width * 0.5f, height * 0.5f);
  return b.Make("Quad");
}

std::shared_ptr<Mesh> Mesh::CreateCylinder(float diameter, float height, int segments) {
  Builder b;
  const int s = std::max(3, segments);
  const float r = diameter * 0.5f;
  const float h = height * 0.5f;
  // Side: columns of increasing angle run to the right as seen from outside.
  for (int k = 0; k <= s; ++k) {
    const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(s);
    const Vector3 dir{std::cos(a), 0, std::sin(a)};
    const float u = static_cast<float>(k) / static_cast<float>(s);
    // Column k stores its bottom vertex at 2k and its top at 2k + 1. Column s repeats column 0 in
    // place but with u = 1, so the texture does not run backwards across the seam.
    b.Add(dir * r + Vector3(0, -h, 0), dir, {u, 0});
    b.Add(dir * r + Vector3(0, h, 0), dir, {u, 1});
  }
  for (int k = 0; k < s; ++k) {
    const auto i = static_cast<std::uint32_t>(2 * k);
    b.Quad(i, i + 1, i + 3, i + 2);
  }
  for (int cap = 0; cap < 2; ++cap) {
    const bool top = cap == 1;
    const Vector3 normal = top ? Vector3::Up() : Vector3::Down();
    // Caps get their own vertices because their normals differ from the side's. With s = 3 the
    // side takes 0 to 7, so the bottom centre is 8 and its ring starts at 9.
    const auto center = b.Add({0, top ? h : -h, 0}, normal, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(b.v.size());
    for (int k = 0; k <= s; ++k) {
      const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(s);
      b.Add({std::cos(a) * r, top ? h : -h, std::sin(a) * r}, normal,
            {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int k = 0; k < s; ++k) {
      const auto i = first + static_cast<std::uint32_t>(k);
      // Increasing angle turns counter-clockwise seen from above, clockwise seen from below.
      if (top) {
        b.tri.insert(b.tri.end(), {center, i + 1, i});
      } else {
        b.tri.insert(b.tri.end(), {center, i, i + 1});
      }
    }
  }
  return b.Make("Cylinder");
}

std::shared_ptr<Mesh> Mesh::CreateSphere(float diameter, int segments, int rings) {
  Builder b;
  const int s = std::max(3, segments);
  const int rn = std::max(2, rings);
  const float r = diameter * 0.5f;
  for (int i = 0; i <= rn; ++i) {
    // Latitude runs from -90 degrees at row 0 to 90 at row rn; rn = 2 gives the two poles and the
    // equator.
    const float lat = -0.5f * kPi + kPi * static_cast<float>(i) / static_cast<float>(rn);
    for (int k = 0; k <= s; ++k) {
      const float lon = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(s);
      // Unit length, so it serves as the normal as well as the direction to the surface.
      const Vector3 dir{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
      b.Add(dir * r, dir,
            {static_cast<float>(k) / static_cast<float>(s), static_cast<float>(i) / static_cast<float>(rn)});
    }
  }
  const auto at = [s](int i, int k) { return static_cast<std::uint32_t>(i * (s + 1) + k); };
  for (int i = 0; i < rn; ++i) {
    // In the first and last bands one triangle of each quad has two corners on the pole and so no
    // area.
    for (int k = 0; k < s; ++k) b.Quad(at(i, k), at(i + 1, k), at(i + 1, k + 1), at(i, k + 1));
  }
  return b.Make("Sphere");
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  subMeshes_.clear();
  bounds_ = {};
  Touch();
}

void Mesh::SetVertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  Touch();
}

void Mesh::SetNormals(std::vector<Vector3> n) {
  normals_ = std::move(n);
  Touch();
}

void Mesh::SetUVs(int channel, std::vector<Vector2> uv) {
  if (channel != 0) {
    Log::Error("render.mesh_uv: mesh '{}' keeps texture coordinates of channel 0 only (asked for {})", name, channel);
    return;
  }
  uv_ = std::move(uv);
  Touch();
}

// Drops the third component. The moved Vector2 list selects the other overload, which checks the
// channel.
void Mesh::SetUVs(int channel, const std::vector<Vector3>& uv) {
  std::vector<Vector2> flat;
  flat.reserve(uv.size());
  for (const Vector3& t : uv) flat.emplace_back(t.x, t.y);
  SetUVs(channel, std::move(flat));
}

void Mesh::SetSubMeshCount(int count) {
  subMeshes_.resize(static_cast<std::size_t>(std::max(0, count)));
  Touch();
}

bool Mesh::SetTriangles(const std::vector<int>& triangles, int subMesh) {
  std::vector<std::uint32_t> idx;
  idx.reserve(triangles.size());
  for (int i : triangles) {
    // Tested before the cast, which would turn -1 into 4294967295.
    if (i < 0) {
      Log::Error("render.mesh_triangles: mesh '{}': negative vertex index {}", name, i);
      return false;
    }
    idx.push_back(static_cast<std::uint32_t>(i));
  }
  return SetTriangles(std::move(idx), subMesh);
}

// Checks the whole list before storing, so a rejected call leaves the mesh as it was.
bool Mesh::SetTriangles(std::vector<std::uint32_t> triangles, int subMesh) {
  if (subMesh < 0 || triangles.size() % 3 != 0) {
    Log::Error("render.mesh_triangles: mesh '{}': submesh {} with {} indices (need a multiple of 3)", name, subMesh,
               triangles.size());
    return false;
  }
  for (std::uint32_t i : triangles) {
    if (i >= vertices_.size()) {
      Log::Error("render.mesh_triangles: mesh '{}': index {} is past the {} vertices", name, i, vertices_.size());
      return false;
    }
  }
  // Setting submesh 2 on a mesh with none makes three, with 0 and 1 empty.
  if (static_cast<std::size_t>(subMesh) >= subMeshes_.size()) subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
  subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(triangles);
  Touch();
  return true;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
  static const std::vector<std::uint32_t> kNone;
  if (subMesh < 0 || static_cast<std::size_t>(subMesh) >= subMeshes_.size()) return kNone;
  return subMeshes_[static_cast<std::size_t>(subMesh)];
}

std::vector<std::uint32_t> Mesh::triangles() const {
  std::vector<std::uint32_t> all;
  for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size(), Vector3::Zero());
  for (const auto& s : subMeshes_) {
    for (std::size_t t = 0; t + 2 < s.size(); t += 3) {
      const Vector3& a = vertices_[s[t]];
      const Vector3& b = vertices_[s[t + 1]];
      const Vector3& c = vertices_[s[t + 2]];
      // Clockwise front faces in a left-handed space: (b - a) x (c - a) points out of the front.
      const Vector3 face = Vector3::Cross(b - a, c - a);
      // The cross product is left unnormalised: its length is twice the triangle's area, so larger
      // triangles pull a shared vertex's normal more.
      n[s[t]] += face;
      n[s[t + 1]] += face;
      n[s[t + 2]] += face;
    }
  }
  // Vertices that no triangle uses, or whose faces cancel out, sum to zero and get Up.
  for (Vector3& v : n) v = v.SqrMagnitude() > 0.0f ? v.Normalized() : Vector3::Up();
  normals_ = std::move(n);
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Vector3 lo = vertices_.front();
  Vector3 hi = lo;
  for (const Vector3& v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  // Centre and half size: x from -1 to 3 gives 1 and 2.
  bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// A primitive excludes vertices and triangles from content, while normals and uv given beside it
// are replaced without an error. Otherwise normals and uv may be empty, but if present must match
// the vertex count.
Status Mesh::OnLoaded(const ContentSource& /*content*/) {
  if (primitive_ != PrimitiveType::None) {
    if (!vertices_.empty() || !contentTriangles_.empty()) {
      return Status::Fail("content.invalid", "field 'primitive': a primitive mesh takes no vertices or triangles");
    }
    auto made = CreatePrimitive(primitive_);
    vertices_ = made->vertices_;
    normals_ = made->normals_;
    uv_ = made->uv_;
    subMeshes_ = made->subMeshes_;
    if (name.empty()) name = made->name;
  } else {
    if (!normals_.empty() && normals_.size() != vertices_.size()) {
      return Status::Fail("content.invalid", "field 'normals': one normal per vertex is needed");
    }
    if (!uv_.empty() && uv_.size() != vertices_.size()) {
      return Status::Fail("content.invalid", "field 'uv': one texture coordinate per vertex is needed");
    }
    if (contentTriangles_.size() % 3 != 0) {
      return Status::Fail("content.invalid", "field 'triangles': the index count must be a multiple of 3");
    }
    std::vector<std::uint32_t> idx;
    for (int i : contentTriangles_) {
      if (i < 0 || static_cast<std::size_t>(i) >= vertices_.size()) {
        return Status::Fail("content.invalid", "field 'triangles': index " + std::to_string(i) + " is not a vertex");
      }
      idx.push_back(static_cast<std::uint32_t>(i));
    }
    // The loaded triangles form submesh 0, which exists even when the list is empty.
    subMeshes_.assign(1, std::move(idx));
    // Needs the submesh stored above and its indices already checked, since it reads vertices
    // without a range test.
    if (normals_.empty()) RecalculateNormals();
  }
  // The signed list served as loading input; subMeshes_ now holds the indices.
  contentTriangles_.clear();
  RecalculateBounds();
  Touch();
  return Status::Ok();
}

void Mesh::Describe(TypeBuilder<Mesh>& t) {
  t.Field("name", &Mesh::name);
  t.Field("primitive", &Mesh::primitive_);
  t.Field("vertices", &Mesh::vertices_);
  t.Field("normals", &Mesh::normals_);
  t.Field("uv", &Mesh::uv_);
  t.Field("triangles", &Mesh::contentTriangles_);
}

}  // namespace host
