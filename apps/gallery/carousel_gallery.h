#pragma once
// The carousel and tabs corners' glue: a label that names the carousel's central card, and the
// owner of the tabs corner, which wires the tab bar to the tab view and the tab units.
#include <string>
#include <vector>

#include "framework/ui/central_snap_scroll_view.h"
#include "framework/ui/main_tab_unit.h"
#include "framework/ui/tabbar_controller.h"
#include "framework/ui/tabview.h"
#include "host/content/type_registry.h"
#include "host/scene/component.h"
#include "host/ui/text.h"

namespace gallery {

// Shows "<prefix><central card + 1> of <count>" in its Text; the carousel's OnIndexChanged binds
// Refresh in content. Logs "gallery.carousel: card N" at every change (the window test reads it).
class CarouselIndexLabel : public host::Component {
 public:
  host::Ref<Orvane::CentralSnapScrollView> carousel;
  host::Ref<host::Text> label;
  std::string prefix = "Card ";

  void Refresh();
  void Start() override { Show(); }

  static void Describe(host::TypeBuilder<CarouselIndexLabel>& t);

 private:
  void Show();
};

// Lets the tab bar change tabs only while no page slide runs, asks the tab view to slide, grows
// the active tab unit, and fades each page by its distance from the view (the host has no clip
// masks: a page that slid out must not show over the neighbouring corner). Logs "gallery.tabs: tab N".
class CarouselTabsOwner : public host::Component {
 public:
  host::Ref<Orvane::TabbarController> tabbar;
  host::Ref<Orvane::Tabview> tabview;
  std::vector<host::Ref<Orvane::MainTabUnit>> units;  // in tab order
  float unitRunTime = 0.2f;                           // seconds

  void Start() override;
  void LateUpdate() override;

  static void Describe(host::TypeBuilder<CarouselTabsOwner>& t);

 private:
  void HandleTabIndexChanged();
};

}  // namespace gallery
