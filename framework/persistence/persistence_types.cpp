/*
 * Makes MixerVolumeControl known to the content registry under the name used in content.
 */
#include "framework/persistence/persistence_types.h"

#include "framework/persistence/mixer_volume_control.h"
#include "host/content/type_registry.h"

namespace Orvane {

void RegisterPersistenceTypes() { host::Types().Register<MixerVolumeControl>("MixerVolumeControl"); }

}  // namespace Orvane
