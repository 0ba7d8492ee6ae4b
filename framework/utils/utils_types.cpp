#include "framework/utils/utils_types.h"

#include "framework/utils/collider_event.h"
#include "framework/utils/trigger_event.h"
#include "host/content/type_registry.h"

namespace Orvane {

void RegisterUtilsTypes() {
  host::TypeRegistry& types = host::Types();
  types.Register<TriggerEvent>("TriggerEvent");
  types.Register<ColliderEvent>("ColliderEvent");
}

}  // namespace Orvane
