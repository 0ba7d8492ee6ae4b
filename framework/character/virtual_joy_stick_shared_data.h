#pragma once
// VirtualJoyStickSharedData: the design-time asset through which any number of readers see one
// virtual joystick without knowing the input component. It holds the drag size and two options;
// everything else is derived, when read, from its source (the last VirtualJoyStick created with
// it). Screen pixels throughout, origin lower left, z always 0.
//
//   content/gallery/assets/joystick.json
//   {"asset": "VirtualJoyStickSharedData", "DragSize": 90, "Clamp": true, "MouseDownFollow": false}
//
// Without a source (none was created, or it was destroyed) the asset reads as a joystick at rest:
// zero vectors and no drag. The source is held weakly, so a destroyed joystick never leaves a
// dangling reader. A drag size that is not a positive finite number (possible only from code:
// content is bounded to kMinDragSize..kMaxDragSize) gives no strength at all: NormalizedDrag is
// zero and the clamped point stays at the press point. Main thread only.
#include "host/content/asset.h"
#include "host/core/object.h"
#include "host/core/vector3.h"

namespace host {
template <class T>
class TypeBuilder;
}

namespace Orvane {

class VirtualJoyStickSharedData : public host::Asset {
 public:
  // What feeds the asset: operations in this order. The implementation must be a host::Object (a
  // component): the asset watches its life through it.
  class Source {
   public:
    virtual ~Source() = default;
    // The pointer position this frame, pixels.
    virtual host::Vector3 GetCurrent() const = 0;
    // The press point, pixels.
    virtual host::Vector3 GetMouseDown() const = 0;
    // A press is in progress.
    virtual bool GetDragging() const = 0;
  };

  // Bounds of DragSize in content, pixels.
  static constexpr float kMinDragSize = 1.0f;
  static constexpr float kMaxDragSize = 100000.0f;

  // Design-time settings.
  float DragSize = 200.0f;       // pixels of drag that count as full strength
  bool Clamp = true;             // strength at most 1; the drawn point at most DragSize from the press
  bool MouseDownFollow = false;  // the press point trails the pointer at DragSize

  // The source's press point, or zero without one.
  host::Vector3 MouseDown() const;
  // The source's current point, or zero without one.
  host::Vector3 CurrentMouse() const;
  // CurrentMouse, with Clamp pulled back to at most DragSize from MouseDown.
  host::Vector3 ClampedCurrentMouse() const;
  // The source's drag flag, or false without one.
  bool Dragging() const;
  // RawDragVector ÷ DragSize (length clamped to 1 with Clamp); zero for a zero drag.
  host::Vector3 NormalizedDrag() const;
  // CurrentMouse − MouseDown while Dragging, otherwise zero.
  host::Vector3 RawDragVector() const;

  // The component that feeds the asset from now on (nullptr: none).
  void SetSource(Source* source);
  Source* source() const { return source_.Get(); }

  // DragSize when it is a positive finite number, else 0 (no strength).
  float EffectiveDragSize() const;

  static void Describe(host::TypeBuilder<VirtualJoyStickSharedData>& t);

 private:
  host::Ref<Source> source_;
};

}  // namespace Orvane
