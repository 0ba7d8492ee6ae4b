// The upgrade panel starts hidden below its designed place and slides in and out in 1 s.
#include "game/economy/upgrade_ui.h"

#include <gtest/gtest.h>

#include "economy_fixture.h"

namespace econtest {
namespace {

using UpgradePanel = EconomyFixture;

TEST_F(UpgradePanel, StartsHiddenAndSlidesToItsDesignedPlaceAndBack) {
  host::RectTransform* rt = Element("Panel", {30, 400}, {660, 300});
  rt->gameObject().SetActive(false);
  auto* panel = rt->gameObject().AddComponent<UpgradeUI>();
  rt->gameObject().SetActive(true);
  EXPECT_EQ(UpgradeUI::Instance(), panel);
  w.Frames(1);
  EXPECT_TRUE(rt->anchoredPosition() == host::Vector2(30, 0));
  EXPECT_TRUE(host::test::Near(panel->showPos, {30, 400, 0}));
  EXPECT_TRUE(host::test::Near(panel->hiddenPos, {30, 0, 0}));

  panel->Show();
  w.Seconds(0.5);
  EXPECT_GT(rt->anchoredPosition().y, 0.0f);
  EXPECT_LT(rt->anchoredPosition().y, 400.0f);
  // Hidden again before the slide ends: it turns back from where it is.
  panel->Hide();
  w.Seconds(1.0);
  EXPECT_TRUE(rt->anchoredPosition() == host::Vector2(30, 0));
  panel->Show();
  w.Seconds(1.0);
  EXPECT_TRUE(rt->anchoredPosition() == host::Vector2(30, 400));
}

}  // namespace
}  // namespace econtest
