#pragma once
// RoadBuilder: the gallery's road corner builds its geometry once. Before the first frame it
// builds every BezierLoft and rebuilds every BezierLineRenderer under its object (the scene
// ships splines and profiles, not meshes); nothing changes after that.
#include "host/scene/component.h"

namespace host {
template <class T>
class TypeBuilder;
}

namespace gallery {

class RoadBuilder : public host::Component {
 public:
  void Start() override;

  static void Describe(host::TypeBuilder<RoadBuilder>& t);
};

}  // namespace gallery
