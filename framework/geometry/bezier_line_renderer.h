#pragma once
// BezierLineRenderer: draws the Bezier on its object with the host's LineRenderer on the same
// object, sampling every segment evenly.
//
// Rebuild(): with n points and S = SegmentCount(), the line gets (n - 1) * (S + 1) positions, plus
// S + 1 with the spline's loop; segment i writes positions i * (S + 1) + j = its curve point at
// j / S for j = 0..S, so each joint appears twice in a row. Positions are local to the object
// (useWorldSpace false) and the line's loop flag follows the spline's. A spline without points,
// or a missing Bezier or LineRenderer, logs an error and leaves the line as it was.
//
// Update: Rebuild() every frame when autoUpdate is set (for curves that change; static curves
// keep it off and call Rebuild() once).
#include "framework/geometry/bezier.h"
#include "host/core/object.h"
#include "host/scene/component.h"

namespace host {
class LineRenderer;
template <class T>
class TypeBuilder;
}  // namespace host

namespace Orvane {

class BezierLineRenderer : public host::Component {
 public:
  static constexpr int kMaxSegmentCount = 1000;  // content bound of segmentCount
  static constexpr int kMaxPositions = 1 << 20;  // a line longer than this is refused

  // Design-time settings.
  int segmentCount = 20;  // samples per segment, read through SegmentCount()
  bool autoUpdate = false;

  int SegmentCount() const { return segmentCount > 1 ? segmentCount : 1; }

  // Refills the line from the spline; false (with an error line) when nothing was written.
  bool Rebuild();

  void Update() override;

  static void Describe(host::TypeBuilder<BezierLineRenderer>& t);

 private:
  // Called through the registry by name (void operations only).
  void RebuildCall() { Rebuild(); }

  host::Ref<Bezier> bezier_;  // looked up on first use, and again when lost
  host::Ref<host::LineRenderer> lineRenderer_;
};

}  // namespace Orvane
