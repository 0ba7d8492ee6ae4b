#pragma once
// Mesh: triangles with positions, normals and texture coordinates, in one or more submeshes (one
// per material slot of the renderer that draws it). Triangles wind clockwise as seen from their
// front side. The renderer uploads a mesh the first time it is drawn and again whenever
// version() changes.
//
// Content: {"asset": "Mesh", "primitive": "Box"} for a built-in shape (Box, Plane, Quad, Cylinder,
// Sphere), or user data {"asset": "Mesh", "vertices": [[x,y,z],...], "normals": [...],
// "uv": [[u,v],...], "triangles": [0,1,2,...]} (normals are computed when absent).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/content/asset.h"
#include "host/content/field.h"
#include "host/core/vector2.h"
#include "host/core/vector3.h"

namespace host {

template <class T>
class TypeBuilder;

// An axis-aligned box: centre and half sizes.
struct Bounds {
  Vector3 center;
  Vector3 extents;
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
};

enum class PrimitiveType { None, Box, Plane, Quad, Cylinder, Sphere };

class Mesh : public Asset {
 public:
  Mesh() = default;

  // Built-in shapes, all centred on the origin with unit size:
  // a 1x1x1 box; a 1x1 plane in x/z facing +y; a 1x1 quad in x/y facing -z (towards a camera
  // looking down +z); a cylinder of diameter 1 and height 1 along y; a sphere of diameter 1.
  static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
  static std::shared_ptr<Mesh> CreateBox(const Vector3& size = Vector3::One());
  // `subdivisions` quads along each side.
  static std::shared_ptr<Mesh> CreatePlane(float width = 1.0f, float depth = 1.0f, int subdivisions = 1);
  static std::shared_ptr<Mesh> CreateQuad(float width = 1.0f, float height = 1.0f);
  static std::shared_ptr<Mesh> CreateCylinder(float diameter = 1.0f, float height = 1.0f, int segments = 24);
  static std::shared_ptr<Mesh> CreateSphere(float diameter = 1.0f, int segments = 24, int rings = 16);

  std::string name;

  // A hint that the mesh is rewritten often (kept for the renderer's buffer usage).
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }
  // Removes every vertex, attribute and triangle.
  void Clear();

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  void SetVertices(std::vector<Vector3> v);
  // Per-vertex normals (unit length); the count must match the vertices when drawn.
  void SetNormals(std::vector<Vector3> n);
  // Texture coordinates of channel 0 (only channel 0 is kept; other channels are refused).
  void SetUVs(int channel, std::vector<Vector2> uv);
  // The same from 3-component values (z is dropped).
  void SetUVs(int channel, const std::vector<Vector3>& uv);

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  void SetSubMeshCount(int count);
  // Triangle indices (three per triangle) of a submesh; the submesh list grows as needed.
  // Indices outside the vertex list or a count not divisible by 3 are refused with an error line.
  bool SetTriangles(const std::vector<int>& triangles, int subMesh = 0);
  bool SetTriangles(std::vector<std::uint32_t> triangles, int subMesh = 0);
  // Indices of one submesh; empty for a submesh that does not exist.
  const std::vector<std::uint32_t>& GetTriangles(int subMesh = 0) const;
  // Every submesh's indices, in order.
  std::vector<std::uint32_t> triangles() const;

  // Smooth normals: the area-weighted average of the faces around each vertex.
  void RecalculateNormals();
  // Tangents are not used by this renderer's shaders; kept so mesh builders read as they should.
  void RecalculateTangents() {}
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }

  // Changes whenever the geometry changes.
  std::uint64_t version() const { return version_; }

  static void Describe(TypeBuilder<Mesh>& t);
  // Builds the primitive or the user data read from content; fails for inconsistent data.
  Status OnLoaded(const ContentSource& content) override;

 private:
  void Touch() { ++version_; }

  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<std::vector<std::uint32_t>> subMeshes_;
  Bounds bounds_;
  bool dynamic_ = false;
  std::uint64_t version_ = 1;
  // Content only.
  PrimitiveType primitive_ = PrimitiveType::None;
  std::vector<int> contentTriangles_;
};

template <>
struct EnumNames<PrimitiveType> {
  static std::vector<std::pair<const char*, int>> Get() {
    return {{"None", 0}, {"Box", 1}, {"Plane", 2}, {"Quad", 3}, {"Cylinder", 4}, {"Sphere", 5}};
  }
};

}  // namespace host
