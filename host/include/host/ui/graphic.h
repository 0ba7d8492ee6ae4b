#pragma once
// Graphic: the base of every drawn user-interface element (Image, RawImage, Text). A graphic needs
// a RectTransform on its object and a Canvas above it. It is drawn, and can be hit by the pointer,
// while it is enabled, active in the hierarchy and its opacity (colour alpha * tint alpha * canvas
// group alpha) is above zero; hits also need raycastTarget and groups that block raycasts.
#include "host/core/color.h"
#include "host/core/vector2.h"
#include "host/render/overlay.h"
#include "host/scene/component.h"

namespace host {

class RectTransform;
class UiSystem;
template <class T>
class TypeBuilder;

// What a graphic needs to add its quads to the overlay.
struct GraphicDrawContext {
  OverlayDrawList& list;
  UiSystem* ui = nullptr;      // for fonts; may be null
  float alpha = 1.0f;          // canvas group opacity, 0..1
  float pixelsPerUnit = 1.0f;  // the canvas scale factor
  OverlayClip clip;
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  // Takes part in pointer hit tests.
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // Multiplies the colour; set by buttons and sliders for their pressed and disabled looks.
  const Color& tint() const { return tint_; }
  void SetTint(const Color& tint) { tint_ = tint; }
  // The colour it is drawn with, without canvas groups.
  Color drawColor() const { return color * tint_; }

  // The shape test alone, in screen pixels as last laid out (the rectangle); override for other
  // hit areas.
  virtual bool HitTest(Vector2 screenPoint) const;
  // Adds the quads (screen pixels) to the draw list.
  virtual void Populate(GraphicDrawContext& ctx) const = 0;

  void Awake() override;

  static void Describe(TypeBuilder<Graphic>& t);

 protected:
  // The corners of a local rectangle (canvas units) in screen pixels, counter-clockwise from the
  // lower left.
  void LocalToScreen(const Vector2 (&local)[4], Vector2 (&out)[4]) const;

 private:
  Color tint_ = Color::White();
  mutable Ref<RectTransform> rect_;
};

}  // namespace host
