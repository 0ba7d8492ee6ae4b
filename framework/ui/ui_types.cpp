/*
 * Enters the user-interface components in the shared registry returned by host::Types(), each
 * under a fixed name.
 */
#include "framework/ui/ui_types.h"

#include "framework/ui/canvas_group_visibility.h"
#include "framework/ui/central_snap_scroll_view.h"
#include "framework/ui/compose_canvas_element_visibility_controller.h"
#include "framework/ui/main_tab_unit.h"
#include "framework/ui/rect_transform_tween.h"
#include "framework/ui/recycle_list_view.h"
#include "framework/ui/tabbar_controller.h"
#include "framework/ui/tabview.h"
#include "host/content/type_registry.h"

namespace Orvane {

void RegisterUiTypes() {
  host::TypeRegistry& types = host::Types();
  // The names are literals, independent of the C++ identifiers: renaming a class leaves its
  // registered name as it is, while editing a string changes the name the registry knows the
  // component by.
  types.Register<CanvasGroupVisibility>("CanvasGroupVisibility");
  types.Register<RectTransformTween>("RectTransformTween");
  types.Register<ComposeCanvasElementVisibilityController>("ComposeCanvasElementVisibilityController");
  types.Register<CentralSnapScrollView>("CentralSnapScrollView");
  types.Register<Tabview>("Tabview");
  types.Register<TabbarController>("TabbarController");
  types.Register<MainTabUnit>("MainTabUnit");
  types.Register<RecycleListView>("RecycleListView");
}

}  // namespace Orvane
