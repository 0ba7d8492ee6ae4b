/*
 * Builds each descendant's lofts first and then its line renderers, in one pass at start, with no
 * per-frame work.
 */
#include "geometry_road_builder.h"

#include "framework/geometry/bezier_line_renderer.h"
#include "framework/geometry/bezier_loft.h"
#include "host/content/type_registry.h"

namespace gallery {

void RoadBuilder::Start() {
  for (Orvane::BezierLoft* loft : GetComponentsInChildren<Orvane::BezierLoft>()) loft->Build();
  for (Orvane::BezierLineRenderer* line : GetComponentsInChildren<Orvane::BezierLineRenderer>()) line->Rebuild();
}

// The component has no settings: what it builds comes from the object's hierarchy.
void RoadBuilder::Describe(host::TypeBuilder<RoadBuilder>& /*t*/) {}

}  // namespace gallery
