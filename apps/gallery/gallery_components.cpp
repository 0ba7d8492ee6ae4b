#include "gallery_components.h"

#include "helpers_pool_fountain.h"
#include "host/content/type_registry.h"

namespace gallery {

void RegisterGalleryComponents() {
  // One line per corner.
  host::Types().Register<PoolFountain>("PoolFountain");
}

}  // namespace gallery
