#pragma once
// GameObjectExt: small helpers over scene objects.
#include "host/scene/game_object.h"

namespace Orvane {

class GameObjectExt {
 public:
  // Sets the physics layer (0..31) of `object` and, with setChildren, of its whole subtree
  // (depth-first, children in order). A layer outside 0..31 changes nothing and logs one error.
  static void SetLayer(host::GameObject& object, int layer, bool setChildren);
};

}  // namespace Orvane
