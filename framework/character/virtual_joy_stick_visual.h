#pragma once
// VirtualJoyStickVisual: draws a joystick's shared asset on a screen-overlay canvas: one image at
// the press point (MouseDown), one at the clamped current point (ClampedCurrentMouse), both shown
// exactly while the asset reports a drag.
//
// The images' anchored positions are the asset's pixel positions ÷ the canvas scale factor,
// counted from the lower left corner of their parent (Awake pins both images' anchors there), so
// the images' parent must cover the whole screen: the canvas itself or a rectangle stretched over it.
//
// Awake: finds parentCanvas (the nearest Canvas on this object or above) and the images' layout
// rectangles, sets their anchors to (0, 0) and hides them.
// LateUpdate (after every Update, so the joystick and its readers have run this frame): shows or
// hides the images, and places them while dragging.
#include <memory>

#include "framework/character/virtual_joy_stick_shared_data.h"
#include "host/core/object.h"
#include "host/scene/component.h"

namespace host {
class Canvas;
class Image;
class RectTransform;
template <class T>
class TypeBuilder;
}  // namespace host

namespace Orvane {

class VirtualJoyStickVisual : public host::Component {
 public:
  // Design-time settings.
  std::shared_ptr<VirtualJoyStickSharedData> data;
  host::Ref<host::Image> mouseDownImage;  // drawn at the press point
  host::Ref<host::Image> mouseCurrImage;  // drawn at the clamped current point

  host::Canvas* parentCanvas() const { return parentCanvas_.Get(); }

  void Awake() override;
  void LateUpdate() override;

  static void Describe(host::TypeBuilder<VirtualJoyStickVisual>& t);

 private:
  void SetShown(bool shown) const;

  host::Ref<host::Canvas> parentCanvas_;
  host::Ref<host::RectTransform> mouseDownRectTransform_;
  host::Ref<host::RectTransform> mouseCurrRectTransform_;
};

}  // namespace Orvane
