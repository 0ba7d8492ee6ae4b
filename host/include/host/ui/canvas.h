#pragma once
// Canvas: the root of a screen-overlay user interface. Its RectTransform is driven to cover the
// screen: canvas units * scaleFactor = pixels, and every element's world position below it is its
// screen position in pixels (origin lower left). Canvases draw after the 3D scene, by ascending
// sortingOrder (then in the order they were enabled); elements in hierarchy order, later siblings
// on top. A canvas belongs at the scene root or under objects without rotation or offset.
//
// A Canvas under another Canvas is laid out and drawn as part of the root canvas.
#include "host/core/vector2.h"
#include "host/scene/component.h"

namespace host {

class RectTransform;
class UiSystem;
template <class T>
class TypeBuilder;

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  // The resolution the layout was designed for, pixels; zero uses constantScaleFactor.
  Vector2 referenceResolution{0.0f, 0.0f};
  // 0: scale with the width, 1: with the height, between: blend (in log space).
  float matchWidthOrHeight = 0.0f;
  float constantScaleFactor = 1.0f;

  // Pixels per canvas unit for the current screen size.
  float scaleFactor() const;
  // True when no Canvas is above this one.
  bool isRootCanvas() const;
  RectTransform* rectTransform() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Canvas>& t);

 private:
  friend class RectTransform;
  // Sizes and places the canvas rectangle over the screen (root canvases only).
  void FitScreen() const;

  UiSystem* ui_ = nullptr;
};

}  // namespace host
