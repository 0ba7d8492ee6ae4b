/*
 * Adds the four utility component classes to the shared registry that host::Types() returns, each
 * under a string equal to its class name without the Orvane namespace.
 */
#include "framework/utils/utils_types.h"

#include "framework/utils/camera_depth_texture_mode.h"
#include "framework/utils/collider_event.h"
#include "framework/utils/dont_destroy_on_load.h"
#include "framework/utils/trigger_event.h"
#include "host/content/type_registry.h"

namespace Orvane {

void RegisterUtilsTypes() {
  host::TypeRegistry& types = host::Types();
  types.Register<TriggerEvent>("TriggerEvent");
  types.Register<ColliderEvent>("ColliderEvent");
  types.Register<DontDestroyOnLoad>("DontDestroyOnLoad");
  types.Register<CameraDepthTextureMode>("CameraDepthTextureMode");
}

}  // namespace Orvane
