#pragma once
// PlacerLayout: the gallery's driver for the placer corner. The box placer is a design-time tool
// that nothing runs by itself; this lays the corner's box out once, before its first frame.
#include "framework/geometry/object_placer.h"
#include "host/scene/component.h"

namespace host {
template <class T>
class TypeBuilder;
}

namespace gallery {

class PlacerLayout : public host::Component {
 public:
  // Design-time setting.
  host::Ref<Orvane::BoxObjectPlacer> placer;

  void Start() override;

  static void Describe(host::TypeBuilder<PlacerLayout>& t);
};

}  // namespace gallery
