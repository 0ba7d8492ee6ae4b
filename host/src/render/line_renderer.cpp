/*
 * Holds the points of a line and turns them into a flat ribbon of triangles. BuildStrip takes the
 * stored points to world space, measures the distance along them, then appends two vertices per
 * point and two triangles per segment to the caller's lists. It changes no member, so the ribbon
 * can be rebuilt for a new viewer position.
 */
#include "host/render/line_renderer.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/scene/transform.h"

namespace host {

LineRenderer::LineRenderer() {
  castShadows = false;
  receiveShadows = false;
  positions_ = {Vector3::Zero(), Vector3::Forward()};
}

// A negative count is treated as 0. Points added by growing repeat the last one, so going from 2
// to 4 points adds two zero-length segments and leaves the shape alone.
void LineRenderer::SetPositionCount(int count) {
  const auto n = static_cast<std::size_t>(std::max(0, count));
  const Vector3 fill = positions_.empty() ? Vector3::Zero() : positions_.back();
  positions_.resize(n, fill);
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("render.line_index: SetPosition({}) on a line of {} points on '{}'", index, positionCount(),
               gameObject().name());
    return;
  }
  positions_[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Log::Error("render.line_index: GetPosition({}) on a line of {} points on '{}'", index, positionCount(),
               gameObject().name());
    return Vector3::Zero();
  }
  return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }

void LineRenderer::BuildStrip(const Vector3& viewerPosition, std::vector<LineVertex>& vertices,
                              std::vector<std::uint32_t>& indices) const {
  if (positions_.size() < 2) return;
  // Scratch kept between calls: the draw list builds every line every frame without allocating.
  static thread_local std::vector<Vector3> pts;
  static thread_local std::vector<float> along;
  pts.clear();
  for (const Vector3& p : positions_) pts.push_back(useWorldSpace ? p : transform().TransformPoint(p));
  // Repeating the first point closes the ring: 4 points give 5 vertex pairs and 4 segments.
  if (loop) pts.push_back(pts.front());
  // Distance along the line at each point, for widths, colours and texture u.
  along.assign(pts.size(), 0.0f);
  for (std::size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + Vector3::Distance(pts[i - 1], pts[i]);
  // When the points all coincide the length is 0; dividing by 1 instead keeps t at 0 rather than
  // NaN.
  const float total = along.back() > 0.0f ? along.back() : 1.0f;
  const auto base = static_cast<std::uint32_t>(vertices.size());
  const bool fixedFacing = alignment == LineAlignment::TransformZ;
  const Vector3 facing = fixedFacing ? transform().forward() : Vector3::Zero();
  for (std::size_t i = 0; i < pts.size(); ++i) {
    // Direction at a point: the mean of its two segments (one at the ends).
    const Vector3 prev = i > 0 ? pts[i] - pts[i - 1] : Vector3::Zero();
    const Vector3 next = i + 1 < pts.size() ? pts[i + 1] - pts[i] : Vector3::Zero();
    Vector3 dir = (prev.Normalized() + next.Normalized()).Normalized();
    // Zero when neighbours coincide, or when the line folds straight back and the two directions
    // cancel.
    if (dir.SqrMagnitude() == 0.0f) dir = Vector3::Forward();
    const Vector3 toViewer = fixedFacing ? facing : (viewerPosition - pts[i]).Normalized();
    Vector3 side = Vector3::Cross(dir, toViewer).Normalized();
    // The cross product vanishes when the line runs along the view direction; Up stands in, and
    // Right covers a line that is itself vertical.
    if (side.SqrMagnitude() == 0.0f) side = Vector3::Cross(dir, Vector3::Up()).Normalized();
    if (side.SqrMagnitude() == 0.0f) side = Vector3::Right();
    const float t = along[i] / total;
    // With widths 1 to 3, t 0.5 and multiplier 2 this gives 4, of which half goes to either side
    // of the point.
    const float width = (startWidth + (endWidth - startWidth) * t) * widthMultiplier;
    const float u = textureMode == LineTextureMode::Stretch ? t : along[i];
    const Color32 c(Color::Lerp(startColor, endColor, t));
    vertices.push_back({pts[i] - side * (width * 0.5f), {u, 0.0f}, c});
    vertices.push_back({pts[i] + side * (width * 0.5f), {u, 1.0f}, c});
  }
  for (std::uint32_t i = 0; i + 1 < pts.size(); ++i) {
    // Point i owns vertices 2i and 2i + 1 past base: for base 10 and i = 1, a is 12 and the
    // triangles are 12, 13, 15 and 12, 15, 14.
    const std::uint32_t a = base + 2 * i;
    indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
}

void LineRenderer::Describe(TypeBuilder<LineRenderer>& t) {
  t.Field("positions", &LineRenderer::positions_);
  t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
  t.Field("loop", &LineRenderer::loop);
  t.Field("startWidth", &LineRenderer::startWidth);
  t.Field("endWidth", &LineRenderer::endWidth);
  t.Field("widthMultiplier", &LineRenderer::widthMultiplier);
  t.Field("startColor", &LineRenderer::startColor);
  t.Field("endColor", &LineRenderer::endColor);
  t.Field("textureMode", &LineRenderer::textureMode);
  t.Field("alignment", &LineRenderer::alignment);
}

}  // namespace host
