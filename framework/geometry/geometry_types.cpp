/*
 * Ties each path and geometry component class to the name it is registered under, all in the one
 * registry that host::Types() returns.
 */
#include "framework/geometry/geometry_types.h"

#include "framework/geometry/bezier.h"
#include "framework/geometry/bezier_line_renderer.h"
#include "framework/geometry/bezier_loft.h"
#include "framework/geometry/object_placer.h"
#include "framework/geometry/poly_path.h"
#include "framework/geometry/poly_path_line_renderer.h"
#include "host/content/type_registry.h"

namespace Orvane {

void RegisterGeometryTypes() {
  host::TypeRegistry& types = host::Types();
  types.Register<Bezier>("Bezier");
  types.Register<BezierLineRenderer>("BezierLineRenderer");
  types.Register<BezierLoft>("BezierLoft");
  // Poly path and object placer.
  types.Register<PolyPath>("PolyPath");
  types.Register<PolyPathLineRenderer>("PolyPathLineRenderer");
  types.Register<ObjectPlacer>("ObjectPlacer");
  // The second type argument names the base class. BoxObjectPlacer::Describe lists only its own
  // members, while objectTemplate is described by ObjectPlacer.
  types.Register<BoxObjectPlacer, ObjectPlacer>("BoxObjectPlacer");
}

}  // namespace Orvane
