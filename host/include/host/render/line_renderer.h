#pragma once
// LineRenderer: a strip of quads through two or more points, `width` wide (interpolated from
// startWidth to endWidth along its length), facing the camera or, with alignment TransformZ,
// facing along its object's z axis (an object turned 90 degrees about x lays the strip flat on
// the ground, whatever the view). Texture u runs along the line (0..1 over the whole line when
// stretched, one repeat per world unit when tiled) and v across it; the material's "_BaseMap"
// offset scrolls it.
#include <cstdint>
#include <vector>

#include "host/content/field.h"
#include "host/core/color.h"
#include "host/core/vector2.h"
#include "host/core/vector3.h"
#include "host/render/renderer.h"

namespace host {

template <class T>
class TypeBuilder;

enum class LineTextureMode { Stretch, Tile };
// Which way the strip faces: the viewer (View) or its object's world z axis (TransformZ).
enum class LineAlignment { View, TransformZ };

// One vertex of the strip, world space.
struct LineVertex {
  Vector3 position;
  Vector2 uv;
  Color32 color;
};

class LineRenderer : public Renderer {
 public:
  bool useWorldSpace = true;  // false: points are local to the object's transform
  bool loop = false;          // joins the last point back to the first
  float startWidth = 0.1f;    // world units
  float endWidth = 0.1f;
  float widthMultiplier = 1.0f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  LineTextureMode textureMode = LineTextureMode::Stretch;
  LineAlignment alignment = LineAlignment::View;

  LineRenderer();

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Grows with copies of the last point (or the origin), or shrinks from the end.
  void SetPositionCount(int count);
  // An index outside 0..positionCount()-1 is refused with an error line.
  void SetPosition(int index, const Vector3& position);
  Vector3 GetPosition(int index) const;
  void SetPositions(std::vector<Vector3> positions);
  const std::vector<Vector3>& positions() const { return positions_; }

  // The strip seen from `viewerPosition` (unused with TransformZ): two vertices per point (left,
  // right), and the indices of its triangles. Nothing for fewer than two points.
  void BuildStrip(const Vector3& viewerPosition, std::vector<LineVertex>& vertices,
                  std::vector<std::uint32_t>& indices) const;

  static void Describe(TypeBuilder<LineRenderer>& t);

 private:
  std::vector<Vector3> positions_;
};

template <>
struct EnumNames<LineTextureMode> {
  static std::vector<std::pair<const char*, int>> Get() { return {{"Stretch", 0}, {"Tile", 1}}; }
};
template <>
struct EnumNames<LineAlignment> {
  static std::vector<std::pair<const char*, int>> Get() { return {{"View", 0}, {"TransformZ", 1}}; }
};

}  // namespace host
