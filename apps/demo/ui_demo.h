#pragma once
// Components of the user-interface demo panel: a click counter, a canvas-group fade toggle, a
// slider readout and a drag area that moves a marker with the pointer and reports the drag. Each
// writes a "demo.ui:" log line for what it saw, which the window test reads.
#include <string>

#include "host/content/type_registry.h"
#include "host/scene/component.h"
#include "host/ui/button.h"
#include "host/ui/canvas_group.h"
#include "host/ui/pointer_events.h"
#include "host/ui/rect_transform.h"
#include "host/ui/slider.h"
#include "host/ui/text.h"

namespace demo {

// Counts the clicks of `button` and shows them in `label`.
class ClickCounter : public host::Component {
 public:
  host::Ref<host::Button> button;
  host::Ref<host::Text> label;
  int clicks = 0;

  void Awake() override;
  void OnDestroy() override;
  void HandleClick();
  static void Describe(host::TypeBuilder<ClickCounter>& t);

 private:
  void Show();
};

// Each click of `button` fades `group` out to `hiddenAlpha` or back in to 1, over `seconds`; the
// group fades in from 0 when the demo starts.
class FadeToggle : public host::Component {
 public:
  host::Ref<host::Button> button;
  host::Ref<host::CanvasGroup> group;
  host::Ref<host::Text> label;
  float hiddenAlpha = 0.15f;
  float seconds = 0.6f;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void HandleClick();
  static void Describe(host::TypeBuilder<FadeToggle>& t);

 private:
  bool faded_ = false;
};

// Shows the value of `slider` in `label` as a percentage.
class SliderReadout : public host::Component {
 public:
  host::Ref<host::Slider> slider;
  host::Ref<host::Text> label;

  void Awake() override;
  void OnDestroy() override;
  void HandleValueChanged(float value);
  static void Describe(host::TypeBuilder<SliderReadout>& t);
};

// On its element: a drag moves `marker` with the pointer and `label` shows the drag so far.
class DragReadout : public host::Component,
                    public host::IPointerDownHandler,
                    public host::IBeginDragHandler,
                    public host::IDragHandler,
                    public host::IEndDragHandler {
 public:
  host::Ref<host::RectTransform> marker;
  host::Ref<host::Text> label;
  int drags = 0;

  void OnPointerDown(const host::PointerEventData& e) override;
  void OnBeginDrag(const host::PointerEventData& e) override;
  void OnDrag(const host::PointerEventData& e) override;
  void OnEndDrag(const host::PointerEventData& e) override;
  static void Describe(host::TypeBuilder<DragReadout>& t);
};

void RegisterUiDemoComponents();

}  // namespace demo
