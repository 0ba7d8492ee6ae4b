/*
 * Copies point positions, without the rotations, from a PolyPath into a LineRenderer, either when
 * Rebuild is called or on each Update while autoUpdate is set.
 */
#include "framework/geometry/poly_path_line_renderer.h"

#include <vector>

#include "host/core/log.h"

namespace Orvane {

void PolyPathLineRenderer::Rebuild() {
  if (!_polyPath) _polyPath = GetComponent<PolyPath>();
  if (!_lineRenderer) _lineRenderer = GetComponent<host::LineRenderer>();
  PolyPath* path = _polyPath.Get();
  host::LineRenderer* line = _lineRenderer.Get();
  if (path == nullptr || line == nullptr) {
    if (!warned_) {
      host::Log::Warning("polypath.line_missing: '{}' has no {}; nothing is drawn", gameObject().name(),
                         path == nullptr ? "PolyPath" : "LineRenderer");
      warned_ = true;
    }
    return;
  }
  // Both components are present again, so a later loss gets a warning of its own.
  warned_ = false;
  std::vector<host::Vector3> positions;
  positions.reserve(path->points.size());
  for (const PolyPath::Point& p : path->points) positions.push_back(p.position);
  // The positions copied above are local ones; read as world space, they would ignore the object's
  // transform.
  line->useWorldSpace = false;
  line->SetPositions(std::move(positions));
}

void PolyPathLineRenderer::Update() {
  if (autoUpdate) Rebuild();
}

void PolyPathLineRenderer::Describe(host::TypeBuilder<PolyPathLineRenderer>& t) {
  t.Field("autoUpdate", &PolyPathLineRenderer::autoUpdate);
  t.Call("Rebuild", &PolyPathLineRenderer::Rebuild);
}

}  // namespace Orvane
