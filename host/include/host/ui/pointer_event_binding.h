#pragma once
// PointerEventBinding: pointer events of its element call operations by name on a target
// component (operations registered with TypeBuilder::Call), so content can bind a button's down
// and up to game code. An operation registered with a `const PointerEventData&` parameter gets
// the event (position, delta, press position, hit objects); one without parameters is called
// without it. Empty names call nothing.
#include <string>

#include "host/scene/component.h"
#include "host/ui/pointer_events.h"

namespace host {

template <class T>
class TypeBuilder;

class PointerEventBinding : public Component,
                            public IPointerDownHandler,
                            public IPointerUpHandler,
                            public IPointerClickHandler {
 public:
  Ref<Component> target;
  std::string pointerDown;
  std::string pointerUp;
  std::string pointerClick;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;

  static void Describe(TypeBuilder<PointerEventBinding>& t);

 private:
  void Call(const std::string& name, const PointerEventData& e);
};

}  // namespace host
