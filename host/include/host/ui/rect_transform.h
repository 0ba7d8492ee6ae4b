#pragma once
// RectTransform: the layout rectangle of a user-interface element, on the same object as its
// Transform, which it drives.
//
// The rectangle hangs from two anchors given as fractions of the parent's rectangle (anchorMin,
// anchorMax, each 0..1 per axis). Equal anchors pin a point; different ones stretch with the
// parent. size = parent size * (anchorMax - anchorMin) + sizeDelta. The pivot (fractions of its own
// size) is the point the Transform's local position sits at:
//
//   local position = parent rect point at lerp(anchorMin, anchorMax, pivot) + anchoredPosition
//
// Units are canvas units: a canvas scales them to pixels (Canvas::scaleFactor), so on a screen
// overlay canvas an element's world position is its screen position in pixels (origin lower left).
//
// anchoredPosition is kept when the parent's rectangle changes (a resize moves the element with
// its anchors). Moving the Transform directly (a world-position tween, SetPosition) is taken over
// as the new anchoredPosition the next time the rectangle is read or laid out. When the element
// first comes alive, a Transform whose local x and y are both 0 takes anchoredPosition; any other
// local position (a clone placed at a screen point) becomes the anchoredPosition instead. Until
// then (templates, objects never active) the setters change the layout values only.
#include "host/core/vector2.h"
#include "host/scene/component.h"
#include "host/ui/rect.h"

namespace host {

class Canvas;
template <class T>
class TypeBuilder;

class RectTransform : public Component {
 public:
  const Vector2& anchorMin() const { return anchorMin_; }
  const Vector2& anchorMax() const { return anchorMax_; }
  const Vector2& pivot() const { return pivot_; }
  const Vector2& sizeDelta() const { return sizeDelta_; }
  // Offset of the pivot from its anchor reference point, canvas units.
  Vector2 anchoredPosition() const;

  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  // Both anchors at once (point anchors when equal).
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetAnchoredPositionX(float x);
  void SetAnchoredPositionY(float y);
  // Sets sizeDelta so the rectangle gets this size with the current anchors (canvas units).
  void SetSize(Vector2 size);

  // The rectangle in its own local space (relative to the pivot), canvas units.
  Rect rect() const;
  Vector2 size() const { return rect().size(); }
  // The four corners in world space (screen pixels on an overlay canvas), counter-clockwise from
  // the lower left; rotation and scale of the hierarchy included.
  void GetWorldCorners(Vector2 (&out)[4]) const;
  // The screen-space bounds of the world corners.
  Rect screenRect() const;
  // True when the screen point (pixels) lies inside the rectangle, edges included.
  bool ContainsScreenPoint(Vector2 screenPoint) const;
  // Scaled to nothing along x or y here or above (a button hidden at scale 0): it covers no
  // screen point and takes no pointer. Its matrix has no inverse, which would map every screen
  // point onto its pivot.
  bool IsCollapsed() const;
  // A screen point (pixels) in this rectangle's local space (canvas units, relative to the pivot).
  Vector2 ScreenToLocalPoint(Vector2 screenPoint) const;

  // Brings this element's Transform (and its ancestors') in line with the layout now; the user
  // interface does this for every element before it dispatches pointer events and draws.
  void ApplyLayout() const;

  void Awake() override;

  static void Describe(TypeBuilder<RectTransform>& t);

 private:
  friend class Canvas;
  friend class UiSystem;
  // Syncs and writes this element and everything below it, parents first.
  void LayoutSubtree() const;
  // The parent's rectangle in the parent's local space; an empty rectangle at the origin when the
  // parent is not a layout rectangle.
  Rect ParentRect() const;
  // The point in the parent's local space that anchoredPosition counts from.
  Vector2 AnchorReference() const;
  // Takes over a local position someone else wrote to the Transform.
  void SyncFromTransform() const;
  // Writes the local position that the layout gives.
  void WriteTransform() const;
  bool IsDrivenByCanvas() const;
  // Looked up once: layout asks for them for every element every frame.
  Canvas* OwnCanvas() const;
  const RectTransform* ParentRectTransform() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  mutable Vector2 anchoredPosition_{0.0f, 0.0f};
  // The local x, y this component last wrote; a different value was written by someone else.
  mutable Vector2 written_{0.0f, 0.0f};
  mutable bool hasWritten_ = false;
  mutable Ref<Canvas> ownCanvas_;
  mutable bool ownCanvasLooked_ = false;
  mutable Ref<RectTransform> parentRt_;
  mutable const Transform* parentRtOf_ = nullptr;
};

}  // namespace host
