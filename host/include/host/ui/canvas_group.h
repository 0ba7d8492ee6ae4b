#pragma once
// CanvasGroup: opacity and interactability over a subtree. Groups multiply: an element's opacity is
// the product of every enabled group's alpha on its object and its ancestors (up to one with
// ignoreParentGroups); it is interactable only when every such group is, and receives pointer
// events only when every such group blocks raycasts. Disabled groups have no effect.
#include "host/scene/component.h"

namespace host {

class GameObject;
template <class T>
class TypeBuilder;

class CanvasGroup : public Component {
 public:
  // Opacity 0..1 (values outside are clamped).
  float alpha() const;
  void SetAlpha(float alpha);
  // Buttons and sliders below respond to the pointer only while true.
  bool interactable = true;
  // Elements below receive pointer events only while true.
  bool blocksRaycasts = true;
  // Stops the walk up: groups above this one do not apply below it.
  bool ignoreParentGroups = false;

  // The combined values for an element on `go`.
  static float EffectiveAlpha(const GameObject& go);
  static bool EffectiveInteractable(const GameObject& go);
  static bool EffectiveBlocksRaycasts(const GameObject& go);

  static void Describe(TypeBuilder<CanvasGroup>& t);

 private:
  float alpha_ = 1.0f;
};

}  // namespace host
