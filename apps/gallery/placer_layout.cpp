/*
 * Runs the referenced box placer a single time at start; an empty reference does nothing.
 */
#include "placer_layout.h"

#include "host/content/type_registry.h"

namespace gallery {

void PlacerLayout::Start() {
  if (Orvane::BoxObjectPlacer* p = placer.Get()) p->UpdatePlacing();
}

void PlacerLayout::Describe(host::TypeBuilder<PlacerLayout>& t) { t.Field("placer", &PlacerLayout::placer).Required(); }

}  // namespace gallery
