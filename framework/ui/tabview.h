#pragma once
// Tabview: one page (a layout rectangle, normally a child of the view) per tab. ChangeTab slides
// from the page shown to another in snappingTime seconds: the new page enters from the right when
// its index is higher (from the left when lower) while the old one leaves to the other side, one
// view width (the view's own rectangle) away. The current tab changes when a slide ends.
//
// A ChangeTab during a slide starts a second slide from the tab still current; AnimatonIsRunning
// stays true until every slide has ended.
#include <vector>

#include "host/content/type_registry.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"
#include "host/ui/rect_transform.h"

namespace Orvane {

class Tabview : public host::Component {
 public:
  std::vector<host::Ref<host::RectTransform>> rectTransforms;  // the pages, one per tab
  float snappingTime = 0.2f;                                   // seconds of a slide

  int GetTabCount() const { return static_cast<int>(rectTransforms.size()); }
  // The page shown (or last slid to).
  int currentTab() const { return currentTab_; }
  bool AnimatonIsRunning() const { return runningSlides_ > 0; }
  // Slides to page `tab` clamped to 0..count - 1; nothing when it is already shown.
  void ChangeTab(int tab);

  // Deactivation stops the slides where they are: none is running any more.
  void OnDisable() override;

  static void Describe(host::TypeBuilder<Tabview>& t);

 private:
  host::Routine CRSlide(int from, int to);
  float Width();

  host::Ref<host::RectTransform> selfRect_;
  bool selfLooked_ = false;
  int currentTab_ = 0;
  int runningSlides_ = 0;
};

}  // namespace Orvane
