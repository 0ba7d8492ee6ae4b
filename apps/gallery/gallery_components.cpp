#include "gallery_components.h"

#include "framework/ui/ui_types.h"
#include "host/content/type_registry.h"
#include "lists_row_source.h"

namespace gallery {

void RegisterGalleryComponents() {
  // One line per corner.
  Orvane::RegisterUiTypes();  // the list corner's RecycleListView
  host::Types().Register<ListsRowSource>("ListsRowSource");
}

}  // namespace gallery
