/*
 * Puts the empty callback into Triggered during construction, before other code can subscribe.
 */
#include "framework/statemachine/state_event.h"

namespace Orvane {

StateEvent::StateEvent() {
  Triggered.Subscribe([] {});
}

}  // namespace Orvane
