#pragma once
// StateBehaviour: what a state of the component state machine does while it is current. The
// controller calls UpdateBehaviour once a frame (from its own Update) while the state is current,
// OnBehaviourEnable when the state is entered and OnBehaviourDisable when it is left. A behaviour
// does nothing by itself: give it no Update of its own, or it runs in every state.
#include "host/scene/component.h"

namespace Orvane {

class StateBehaviour : public host::Component {
 public:
  virtual void UpdateBehaviour() = 0;
  virtual void OnBehaviourEnable() {}
  virtual void OnBehaviourDisable() {}
};

}  // namespace Orvane
