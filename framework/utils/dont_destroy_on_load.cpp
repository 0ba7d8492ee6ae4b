/*
 * Marks the component's object to outlive scene changes as soon as it awakes; no fields are
 * registered.
 */
#include "framework/utils/dont_destroy_on_load.h"

#include "host/scene/world.h"

namespace Orvane {

void DontDestroyOnLoad::Awake() { world().DontDestroyOnLoad(&gameObject()); }

void DontDestroyOnLoad::Describe(host::TypeBuilder<DontDestroyOnLoad>& /*t*/) {}

}  // namespace Orvane
