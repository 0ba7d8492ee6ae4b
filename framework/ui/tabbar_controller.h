#pragma once
// TabbarController: the row of tab buttons. A click on button i asks ChangeTabIndex(i) (set by
// Init) whether the tab may change; only a yes makes i current, enables its background image,
// disables every other button's and raises TabIndexChanged. Without a callback nothing changes.
#include <functional>
#include <string>
#include <vector>

#include "framework/ui/bound_event.h"
#include "host/content/field.h"
#include "host/content/type_registry.h"
#include "host/scene/component.h"
#include "host/ui/button.h"
#include "host/ui/image.h"

namespace Orvane {

class TabbarController : public host::Component {
 public:
  // One tab: its button and the image shown behind it while it is the active tab.
  struct TabButton {
    host::Ref<host::Button> btn;
    host::Ref<host::Image> bg;
  };

  BoundEvent TabIndexChanged;               // raised after an accepted change
  std::vector<TabButton> tabButtons;        // in tab order
  std::function<bool(int)> ChangeTabIndex;  // answers whether the tab may change to the index

  int currentIndex() const { return currentIndex_; }
  // Sets the permission callback.
  void Init(std::function<bool(int)> callback) { ChangeTabIndex = std::move(callback); }
  // Requests a change to tab `newIndex` (an index outside the buttons is refused with an error).
  void ChangeTab(int newIndex);

  // Gives every tab button its click listener.
  void Awake() override;

  static void Describe(host::TypeBuilder<TabbarController>& t);

 private:
  int currentIndex_ = 0;
};

}  // namespace Orvane

namespace host {

// Content form: {"btn": <Button reference>, "bg": <Image reference>}.
template <>
struct FieldTraits<Orvane::TabbarController::TabButton> {
  static std::string Name() { return "tab button"; }
  static Status Read(Orvane::TabbarController::TabButton& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const Orvane::TabbarController::TabButton& v);
  static void Copy(Orvane::TabbarController::TabButton& d, const Orvane::TabbarController::TabButton& s,
                   const RemapTable& remap);
};

}  // namespace host
