#pragma once
// CentralSnapScrollView: a horizontal carousel whose elements stand in an endless ring, one slot
// every `spacing` canvas units. Slot k sits at x = spacing * k - position from the view's centre;
// the element nearest the centre is the central one: 2 * zeroSpacing wider than the others, its
// neighbours pushed zeroSpacing further out. A drag moves the ring with the finger; on release the
// ring coasts (the last drag step, in units per frame, shrinking by `inertia` units per frame every
// second), then snaps in `snapTime` seconds so that the nearest element is exactly centred.
//
// Every layout pass brings `position` back into -W..W (W = spacing * (n - 1)) by whole ring
// lengths (spacing * n), so the layout is the same on both sides of a wrap and a snap that crosses
// one still ends on a slot. Elements get their anchors' x set to 0.5 (the view's centre line); their
// y is theirs.
#include <vector>

#include "framework/ui/bound_event.h"
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"
#include "host/ui/canvas.h"
#include "host/ui/pointer_events.h"
#include "host/ui/rect_transform.h"

namespace Orvane {

class CentralSnapScrollView : public host::Component,
                              public host::IBeginDragHandler,
                              public host::IDragHandler,
                              public host::IEndDragHandler {
 public:
  using Elements = std::vector<host::Ref<host::RectTransform>>;

  // Raised when the central element changes: content bindings, then IndexPositionChanged.
  BoundEvent OnIndexChanged;
  host::Event<> IndexPositionChanged;

  float position = 0.0f;       // scroll offset, canvas units; call UpdateLayout after writing it
  float spacing = 300.0f;      // canvas units between neighbouring slots; every element's width off the centre
  float zeroSpacing = 300.0f;  // extra room on each side of the central element, canvas units
  float snapTime = 0.2f;       // seconds of a snap
  float inertia = 100.0f;      // coast deceleration, units per frame per second; 0 snaps at once
  bool autoInit = true;        // take the direct children (with a RectTransform) as elements in Start
  bool IsBlock = false;        // drags and ScrollToItem are ignored while set

  // Takes the elements (in ring order), puts position at 0 and lays out.
  void Init(const Elements& elements);
  // Unless blocked: snaps so that `element` becomes central (nothing when it is not an element).
  void ScrollToItem(const host::RectTransform* element);
  // Jumps so that `element` is central, blocked or not.
  void SetPosition(const host::RectTransform* element);
  // Places the elements for the current position (the layout pass); nothing before Init.
  void UpdateLayout();

  // Index in the element list of the central element (0 before Init).
  int CurrentCentralIndex() const { return currentCentralIndex_; }
  // Ring slot number of the central element (unbounded).
  int currentCentralViewIndex() const { return currentCentralViewIndex_; }
  // Last drag step, canvas units per frame, signed.
  float velocity() const { return velocity_; }
  // True while a coast or a snap runs.
  bool IsMoving() const { return snapCR_.IsRunning(); }
  const Elements& childElements() const { return childElements_; }
  const Elements& displayList() const { return displayList_; }
  // The elements left to right, as the last layout pass placed them.
  const Elements& viewList() const { return viewList_; }

  void Start() override;
  void OnBeginDrag(const host::PointerEventData& e) override;
  void OnDrag(const host::PointerEventData& e) override;
  void OnEndDrag(const host::PointerEventData& e) override;

  static void Describe(host::TypeBuilder<CentralSnapScrollView>& t);

 private:
  host::Routine CRCoast();
  host::Routine CRSnap(int slot);
  void StopSnap();
  void StartSnap(int slot);
  // Index in viewList_ of `element`, or -1.
  int ViewIndexOf(const host::RectTransform* element) const;
  // displayList_[CurrentCentralIndex()], or nullptr when there is none.
  const host::RectTransform* CentralElement() const;
  float CanvasScale();
  void Wrap(int n);

  host::RoutineHandle snapCR_;
  host::Ref<host::Canvas> canvas_;
  bool canvasLooked_ = false;
  bool initialised_ = false;
  bool warnedSpacing_ = false;
  Elements childElements_;
  Elements displayList_;
  Elements viewList_;
  int currentCentralIndex_ = 0;
  int currentCentralViewIndex_ = 0;
  int zeroPaddingIndex_ = 0;
  float velocity_ = 0.0f;
};

}  // namespace Orvane
