/*
 * Writes one layer to an object and, on request, to all its descendants, walking them with a
 * heap-allocated stack.
 */
#include "framework/utils/game_object_ext.h"

#include <vector>

#include "host/core/log.h"
#include "host/scene/transform.h"

namespace Orvane {

void GameObjectExt::SetLayer(host::GameObject& object, int layer, bool setChildren) {
  if (layer < 0 || layer > 31) {
    host::Log::Error("utils.layer: SetLayer({}) on {}: the layer is outside 0..31", layer, object.name());
    return;
  }
  object.SetLayer(layer);
  if (!setChildren) return;
  // An explicit stack instead of recursion: a deep hierarchy cannot exhaust the call stack.
  std::vector<host::Transform*> pending;
  const auto pushChildren = [&pending](const host::Transform& t) {
    const auto& children = t.children();
    // Pushed in reverse because the stack is popped from the back: children A, B go on as B, A, so
    // A and its whole subtree are done before B.
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
  };
  pushChildren(object.transform());
  while (!pending.empty()) {
    host::Transform* t = pending.back();
    pending.pop_back();
    t->gameObject().SetLayer(layer);
    pushChildren(*t);
  }
}

}  // namespace Orvane
