#pragma once
// PolyPathLineRenderer: draws the PolyPath on its own scene object with the line renderer there.
// Rebuild copies the path's points into the line: one position per point, in the path's local
// space (the line is switched to local space, so it follows its object); the loop flag is the
// line's own setting and left as it is. With autoUpdate it rebuilds every frame.
#include "framework/geometry/poly_path.h"
#include "host/content/type_registry.h"
#include "host/render/line_renderer.h"
#include "host/scene/component.h"

namespace Orvane {

class PolyPathLineRenderer : public host::Component {
 public:
  // Design-time setting.
  bool autoUpdate = false;

  // Copies the points into the line; a missing path or line is logged once, until it is found.
  void Rebuild();

  void Update() override;

  static void Describe(host::TypeBuilder<PolyPathLineRenderer>& t);

 private:
  // The components on the same object, looked up on first use and again when lost.
  host::Ref<PolyPath> _polyPath;
  host::Ref<host::LineRenderer> _lineRenderer;
  bool warned_ = false;
};

}  // namespace Orvane
