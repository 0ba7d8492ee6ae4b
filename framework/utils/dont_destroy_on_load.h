#pragma once
// DontDestroyOnLoad: on creation marks its object's hierarchy to survive scene changes
// (host::World::DontDestroyOnLoad: the mark is on the root of the hierarchy the object is in, and
// World::UnloadScene, the host's scene change, destroys every root but the marked ones).
//
// Content: {"type": "DontDestroyOnLoad"} (no fields).
#include "host/content/type_registry.h"
#include "host/scene/component.h"

namespace Orvane {

class DontDestroyOnLoad : public host::Component {
 public:
  void Awake() override;

  static void Describe(host::TypeBuilder<DontDestroyOnLoad>& t);
};

}  // namespace Orvane
