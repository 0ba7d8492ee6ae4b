#pragma once
// Rect: an axis-aligned rectangle (x, y is the lower left corner; y up), in pixels or canvas units.
#include <nlohmann/json.hpp>
#include <string>

#include "host/content/field.h"
#include "host/core/vector2.h"

namespace host {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x0, float y0, float w, float h) : x(x0), y(y0), width(w), height(h) {}
  static constexpr Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // The four corners counter-clockwise from the lower left (the order quads are drawn in).
  constexpr void GetCorners(Vector2 (&out)[4]) const {
    out[0] = min();
    out[1] = {xMax(), yMin()};
    out[2] = max();
    out[3] = {xMin(), yMax()};
  }
  // Edges included, so neighbouring rectangles both claim a shared edge.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  constexpr bool operator==(const Rect& o) const { return min() == o.min() && size() == o.size(); }
};

// Content form: [x, y, width, height].
template <>
struct FieldTraits<Rect> {
  static std::string Name() { return "Rect"; }
  static Status Read(Rect& v, const nlohmann::json& j, ReadContext&) {
    float f[4];
    Status s = field_detail::ReadFloats(j, f, 4, "Rect [x, y, width, height]");
    if (s) v = Rect{f[0], f[1], f[2], f[3]};
    return s;
  }
  static nlohmann::json Write(const Rect& v) { return {v.x, v.y, v.width, v.height}; }
  static void Copy(Rect& d, const Rect& s, const RemapTable&) { d = s; }
};

}  // namespace host
