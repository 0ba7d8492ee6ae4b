/*
 * Turns clicks on a row of buttons into a permission-checked index change, and converts the button
 * entries to and from content JSON. Awake ties each button to its position in tabButtons, and
 * every click then goes through ChangeTab, which asks the callback before it touches the index,
 * the images or the listeners. The FieldTraits functions at the end are what read, write and copy
 * a single entry.
 */
#include "framework/ui/tabbar_controller.h"

#include "host/core/log.h"
#include "host/scene/game_object.h"

namespace Orvane {

void TabbarController::Describe(host::TypeBuilder<TabbarController>& t) {
  t.Field("TabIndexChanged", &TabbarController::TabIndexChanged);
  t.Field("tabButtons", &TabbarController::tabButtons);
}

void TabbarController::Awake() {
  for (std::size_t i = 0; i < tabButtons.size(); ++i) {
    host::Button* b = tabButtons[i].btn.Get();
    if (b == nullptr) {
      host::Log::Warning("ui.tab_no_button: {}: tab {} has no button", gameObject().name(), i);
      continue;
    }
    // Captured by value, so each listener keeps the position its button had here; reordering
    // tabButtons later does not renumber the clicks.
    const int index = static_cast<int>(i);
    b->onClick.Subscribe(*this, [this, index] { ChangeTab(index); });
  }
}

void TabbarController::ChangeTab(int newIndex) {
  // The index starts at 0, so ChangeTab(0) on a fresh controller returns here: the callback is not
  // asked, no event is raised and the images stay as they were.
  if (newIndex == currentIndex_) return;
  if (newIndex < 0 || static_cast<std::size_t>(newIndex) >= tabButtons.size()) {
    host::Log::Error("ui.tab_range: {}: tab {} is outside 0..{}", gameObject().name(), newIndex,
                     static_cast<int>(tabButtons.size()) - 1);
    return;
  }
  // The callback runs while currentIndex() still gives the old tab.
  if (!ChangeTabIndex || !ChangeTabIndex(newIndex)) return;
  // Index and images are updated before the event, so listeners already see the new state.
  currentIndex_ = newIndex;
  for (std::size_t i = 0; i < tabButtons.size(); ++i) {
    if (host::Image* bg = tabButtons[i].bg.Get()) bg->SetEnabled(static_cast<int>(i) == newIndex);
  }
  TabIndexChanged.Invoke();
}

}  // namespace Orvane

namespace host {

Status FieldTraits<Orvane::TabbarController::TabButton>::Read(Orvane::TabbarController::TabButton& v,
                                                              const nlohmann::json& j, ReadContext& ctx) {
  if (!j.is_object()) return field_detail::Fail("expected a tab button object, found " + field_detail::JsonKind(j));
  // Filled separately and assigned only at the end, so a failed read leaves v untouched; a key
  // that is absent leaves its reference at the default.
  Orvane::TabbarController::TabButton out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    Status s = Status::Ok();
    if (it.key() == "btn") {
      s = FieldTraits<Ref<Button>>::Read(out.btn, it.value(), ctx);
    } else if (it.key() == "bg") {
      s = FieldTraits<Ref<Image>>::Read(out.bg, it.value(), ctx);
    } else {
      return field_detail::Fail("unknown key '" + it.key() + "'");
    }
    if (!s) return field_detail::Fail("key '" + it.key() + "': " + s.error().message);
  }
  v = out;
  return Status::Ok();
}

nlohmann::json FieldTraits<Orvane::TabbarController::TabButton>::Write(const Orvane::TabbarController::TabButton& v) {
  return {{"btn", FieldTraits<Ref<Button>>::Write(v.btn)}, {"bg", FieldTraits<Ref<Image>>::Write(v.bg)}};
}

void FieldTraits<Orvane::TabbarController::TabButton>::Copy(Orvane::TabbarController::TabButton& d,
                                                            const Orvane::TabbarController::TabButton& s,
                                                            const RemapTable& remap) {
  FieldTraits<Ref<Button>>::Copy(d.btn, s.btn, remap);
  FieldTraits<Ref<Image>>::Copy(d.bg, s.bg, remap);
}

}  // namespace host
