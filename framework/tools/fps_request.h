#pragma once
// FPSRequest: on creation, asks for `targetFPS` frames per second and switches vertical sync off.
// Several requests: the last one created wins (each writes the world's setting when it is created).
#include "host/content/type_registry.h"
#include "host/scene/component.h"

namespace Orvane {

class FPSRequest : public host::Component {
 public:
  // Design-time setting: frames per second; -1 or 0 leaves the pace to the platform's default.
  int targetFPS = 60;

  void Awake() override;

  static void Describe(host::TypeBuilder<FPSRequest>& t);
};

}  // namespace Orvane
