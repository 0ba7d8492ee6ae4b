#pragma once
// Pointer events of the user interface and the interfaces that receive them. A component takes an
// event by deriving from the interface; the user interface finds it on the element under the
// pointer or the nearest ancestor that has one (the topmost hit element first).
//
// One press of the primary pointer:
//   down        on the press, to the nearest down handler at the topmost hit element
//   begin drag  once the pointer has moved dragThreshold pixels from the press point, to the
//               nearest drag handler at the press; when that is not the object that took the down,
//               the press ends there (that object gets its up, and no click follows)
//   drag        once per frame in which the pointer moved, to the drag handler
//   up          on release, to the object that took the down, wherever the pointer is
//   click       on release, to the click handler that the press found, only when the release is
//               over the same click handler
//   end drag    on release, to the drag handler, after up and click
// A handler that is destroyed or deactivated during a press receives nothing more of it. A press
// whose release never came ends (up, end drag, no click) when the next press begins.
//
// The mouse wheel, pressed or not:
//   scroll      each wheel event, to the nearest scroll handler at the topmost element under the
//               pointer (scrollDelta in notches, y > 0 turned away from the user)
#include "host/core/object.h"
#include "host/core/vector2.h"

namespace host {

class GameObject;

struct PointerEventData {
  Vector2 position;       // pixels, origin lower left
  Vector2 delta;          // pixels moved since the previous drag step (begin drag: since the press)
  Vector2 pressPosition;  // where the press started
  bool dragging = false;  // a drag has begun in this press
  Vector2 scrollDelta;    // scroll: wheel notches, y > 0 turned away from the user, x > 0 right
  // The topmost element hit at this event, and the object that took the down.
  Ref<GameObject> hitObject;
  Ref<GameObject> pressObject;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& e) = 0;
};

}  // namespace host
