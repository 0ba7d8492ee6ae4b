#include "gallery_components.h"

namespace gallery {

void RegisterGalleryComponents() {
  // One line per corner.
}

}  // namespace gallery
