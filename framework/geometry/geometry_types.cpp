#include "framework/geometry/geometry_types.h"

#include "framework/geometry/bezier.h"
#include "framework/geometry/bezier_line_renderer.h"
#include "framework/geometry/bezier_loft.h"
#include "host/content/type_registry.h"

namespace Orvane {

void RegisterGeometryTypes() {
  host::TypeRegistry& types = host::Types();
  types.Register<Bezier>("Bezier");
  types.Register<BezierLineRenderer>("BezierLineRenderer");
  types.Register<BezierLoft>("BezierLoft");
}

}  // namespace Orvane
