/*
 * Samples a spline into one flat list of positions and hands it to the line renderer on the same
 * object. Rebuild finds both components, works out the exact number of positions, fills a local
 * list and touches the line last, so a refused build changes nothing on it. Update and the
 * registry call both go through Rebuild.
 */
#include "framework/geometry/bezier_line_renderer.h"

#include <cstddef>
#include <vector>

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/render/line_renderer.h"
#include "host/scene/game_object.h"

namespace Orvane {

bool BezierLineRenderer::Rebuild() {
  if (!bezier_) bezier_ = GetComponent<Bezier>();
  if (!lineRenderer_) lineRenderer_ = GetComponent<host::LineRenderer>();
  Bezier* bezier = bezier_.Get();
  host::LineRenderer* line = lineRenderer_.Get();
  if (bezier == nullptr || line == nullptr) {
    host::Log::Error(
        "geometry.line_missing: '{}': a BezierLineRenderer needs a Bezier and a LineRenderer on its object",
        gameObject().name());
    return false;
  }
  const int n = bezier->pointCount();
  if (n < 1) {
    host::Log::Error("geometry.line_no_points: '{}': the spline has no control points; the line is left as it was",
                     gameObject().name());
    return false;
  }
  // At least 1, so the division by s in the sampling loop is never by zero.
  const int s = SegmentCount();
  const int segments = bezier->loop ? n : n - 1;
  // Four points on an open spline with s = 20 give 3 * 21 = 63 positions. The product is widened
  // first so that a large one reaches the limit test unwrapped. A single point without loop gives
  // 0, and the line is then handed an empty list.
  const long long count = static_cast<long long>(segments) * (s + 1);
  if (count > kMaxPositions) {
    host::Log::Error("geometry.line_too_long: '{}': {} line positions, at most {}", gameObject().name(), count,
                     kMaxPositions);
    return false;
  }
  std::vector<host::Vector3> positions(static_cast<std::size_t>(count));
  for (int i = 0; i < segments; ++i) {
    for (int j = 0; j <= s; ++j) {
      bezier->LocalPosition(
          i, static_cast<float>(j) / static_cast<float>(s),
          positions[static_cast<std::size_t>(i) * static_cast<std::size_t>(s + 1) + static_cast<std::size_t>(j)]);
    }
  }
  line->useWorldSpace = false;
  line->loop = bezier->loop;
  line->SetPositions(std::move(positions));
  return true;
}

void BezierLineRenderer::Update() {
  if (autoUpdate) Rebuild();
}

void BezierLineRenderer::Describe(host::TypeBuilder<BezierLineRenderer>& t) {
  // Below 1 reads as 1; the lower bound only keeps hostile numbers out.
  t.Field("segmentCount", &BezierLineRenderer::segmentCount).Range(-1000000, kMaxSegmentCount);
  t.Field("autoUpdate", &BezierLineRenderer::autoUpdate);
  t.Call("Rebuild", &BezierLineRenderer::RebuildCall);
}

}  // namespace Orvane
