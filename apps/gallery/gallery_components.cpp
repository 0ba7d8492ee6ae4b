#include "gallery_components.h"

#include "carousel_gallery.h"
#include "framework/ui/ui_types.h"
#include "host/content/type_registry.h"

namespace gallery {

void RegisterGalleryComponents() {
  Orvane::RegisterUiTypes();
  // One line per corner.
  host::Types().Register<CarouselIndexLabel>("CarouselIndexLabel");
  host::Types().Register<CarouselTabsOwner>("CarouselTabsOwner");
}

}  // namespace gallery
