#pragma once
// Base: marks the scene object a bonus level hides while it exists (the level's regular ground
// and scenery). The process-wide Instance is the last one created.
#include "host/content/type_registry.h"
#include "host/scene/component.h"
#include "host/core/object.h"

class Base : public host::Component {
 public:
  static Base* Instance() { return instance_.Get(); }

  void Awake() override { instance_ = this; }

  static void Describe(host::TypeBuilder<Base>& /*t*/) {}

 private:
  static host::Ref<Base> instance_;
};
