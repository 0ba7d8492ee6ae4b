/*
 * Combines the canvas groups on an object and its ancestors into one effective alpha, interactable
 * or raycast answer. The three Effective queries share ForEachGroup, which walks from the object
 * towards the root, and an object without groups gets 1 or true.
 */
#include "host/ui/canvas_group.h"

#include "host/content/type_registry.h"
#include "host/core/mathf.h"
#include "host/scene/game_object.h"

namespace host {

namespace {

// Calls f(group) for every enabled group that applies to `go`, nearest first; f returns false to
// stop.
template <class F>
void ForEachGroup(const GameObject& go, F&& f) {
  for (const Transform* t = &go.transform(); t != nullptr; t = t->parent()) {
    bool stop = false;
    for (const auto& c : t->gameObject().components()) {
      const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
      if (g == nullptr || !g->enabled() || g->isPendingDestroy()) continue;
      if (!f(*g)) return;
      // Checked after the component loop, so other groups on the same object still apply before
      // the walk stops.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}

}  // namespace

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha_);
  t.Field("interactable", &CanvasGroup::interactable);
  t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

// Clamped on reading too, because the registered field is alpha_ itself and bypasses SetAlpha.
float CanvasGroup::alpha() const { return Clamp01(alpha_); }

void CanvasGroup::SetAlpha(float alpha) { alpha_ = Clamp01(alpha); }

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
  float a = 1.0f;
  ForEachGroup(go, [&](const CanvasGroup& g) {
    a *= g.alpha();
    // Alphas multiply, so 0.5 inside 0.5 gives 0.25; once the product is 0 no further group can
    // change it.
    return a > 0.0f;
  });
  return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& go) {
  bool on = true;
  // The assignment is intended: it records the flag and returns it, so the first false ends the
  // walk and stays the result.
  ForEachGroup(go, [&](const CanvasGroup& g) { return on = g.interactable; });
  return on;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& go) {
  bool on = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { return on = g.blocksRaycasts; });
  return on;
}

}  // namespace host
