#pragma once
// VirtualJoyStick: reads the primary pointer every frame and feeds its shared asset (data) with
// the press point, the current point and whether a drag is in progress, in screen pixels (origin
// lower left, z 0). It reads the Input service directly, not user-interface events: a press
// anywhere starts a drag, unless touchArea is set, in which case only presses inside that
// rectangle do (a release anywhere ends it).
//
// Awake: becomes data's source (the last joystick created with an asset is the one it reads).
// Update (execution order kExecutionOrder, before readers' Update), in this order:
//   1. current = the pointer position;
//   2. a press this frame (inside touchArea, when set): dragging, and mouseDown = the pointer;
//   3. a release this frame: not dragging;
//   4. with data.MouseDownFollow, a pointer farther than DragSize from mouseDown pulls mouseDown
//      along to exactly DragSize behind it, whether or not a drag is in progress.
// OnDisable: a drag in progress ends (a disabled joystick never hears its release, and its
// readers would otherwise see the drag forever).
#include <memory>

#include "framework/character/virtual_joy_stick_shared_data.h"
#include "host/core/object.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"

namespace host {
class Input;
class RectTransform;
template <class T>
class TypeBuilder;
}  // namespace host

namespace Orvane {

class VirtualJoyStick : public host::Component, public VirtualJoyStickSharedData::Source {
 public:
  static constexpr int kExecutionOrder = -50;

  // Design-time settings.
  std::shared_ptr<VirtualJoyStickSharedData> data;
  // Optional: where a press must land to start a drag; none: anywhere.
  host::Ref<host::RectTransform> touchArea;

  // Source
  host::Vector3 GetCurrent() const override { return current_; }
  host::Vector3 GetMouseDown() const override { return mouseDown_; }
  bool GetDragging() const override { return dragging_; }

  void Awake() override;
  void OnDisable() override;
  void Update() override;

  static void Describe(host::TypeBuilder<VirtualJoyStick>& t);

 private:
  host::Input* input_ = nullptr;  // looked up in Awake
  host::Vector3 current_{};
  host::Vector3 mouseDown_{};
  bool dragging_ = false;
};

}  // namespace Orvane
