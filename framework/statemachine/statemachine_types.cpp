/*
 * Enters the state machine's components in the host's type registry under the names that content
 * gives as "type". One call covers the utility and navigation types as well, because some
 * components here refer to them. A type that names a base is registered after that base; keep this
 * order when adding one.
 */
#include "framework/statemachine/statemachine_types.h"

#include "framework/statemachine/chasing.h"
#include "framework/statemachine/character_behaviour.h"
#include "framework/statemachine/enter_trigger.h"
#include "framework/statemachine/exit_trigger.h"
#include "framework/statemachine/idle.h"
#include "framework/statemachine/patrol.h"
#include "framework/statemachine/state.h"
#include "framework/statemachine/state_behaviour.h"
#include "framework/statemachine/state_event.h"
#include "framework/statemachine/state_machine_controller.h"
#include "framework/statemachine/wait_trigger.h"
#include "framework/utils/utils_types.h"
#include "host/content/type_registry.h"
#include "host/nav/nav_module.h"

namespace Orvane {

void RegisterStateMachineTypes() {
  RegisterUtilsTypes();  // EnterTrigger and ExitTrigger name TriggerEvent relays
  host::TypeRegistry& types = host::Types();
  types.Register<StateBehaviour>("StateBehaviour");
  types.Register<StateEvent>("StateEvent");
  // The second template argument names the base, here the StateEvent registered above; a
  // transition's Event reference is declared with that type.
  types.Register<EnterTrigger, StateEvent>("EnterTrigger");
  types.Register<ExitTrigger, StateEvent>("ExitTrigger");
  types.Register<WaitTrigger, StateEvent>("WaitTrigger");
  types.Register<State>("State");
  types.Register<StateMachineController>("StateMachineController");
  host::RegisterNavTypes();  // the navigation behaviours name NavMeshAgents
  // This builds a two-step chain: Patrol names CharacterBehaviour as its base, and
  // CharacterBehaviour names StateBehaviour, the type that State's Behaviour refers to.
  types.Register<CharacterBehaviour, StateBehaviour>("CharacterBehaviour");
  types.Register<Chasing, CharacterBehaviour>("Chasing");
  types.Register<Idle, CharacterBehaviour>("Idle");
  types.Register<Patrol, CharacterBehaviour>("Patrol");
}

}  // namespace Orvane
