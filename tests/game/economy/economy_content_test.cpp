// The money counter, an upgrade button and the panel as a scene file names them, with the buy
// button's pointer events bound to the upgrade button by operation name.
#include <gtest/gtest.h>

#include "economy_fixture.h"
#include "game/economy/economy_types.h"
#include "game/economy/upgrade_ui.h"
#include "host/content/content_loader.h"

namespace econtest {
namespace {

// Loads a whole HUD from JSON text and takes it through one refused and one paid purchase, so the
// type, field, enum and handler names in the text must match what the code registers. The test
// puts a saved level on record, loads the scene, runs a frame and then presses on the screen area
// of the buy button, whose binding forwards the events by name to the upgrade button. An earning
// reaches the counter once its icon has landed, so time must pass between earning and buying.
constexpr const char* kScene = R"({"scene": "Hud", "objects": [{
  "name": "Hud",
  "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
  "children": [
    {"name": "Money", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [20, 1200]},
       {"type": "IncomeUI", "startingIncome": 300, "moneyIcon": {"object": "Hud/Money/Icon"}}],
     "children": [
       {"name": "Icon", "components": [{"type": "RectTransform", "sizeDelta": [40, 40]}, {"type": "Image"}]},
       {"name": "Amount", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"name": "Panel", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [0, 300], "sizeDelta": [720, 200]},
       {"type": "UpgradeUI"}],
     "children": [
       {"name": "SpeedButton", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [720, 200]},
          {"type": "UpgradeButton", "startCost": 1000, "costEvaluationType": "Compound", "compoundRate": 0.1,
           "scaleOnClicked": 0.8, "enableColor": [0, 1, 0], "disableColor": [1, 0, 0],
           "levelText": {"object": "Hud/Panel/SpeedButton/Level", "component": "Text"},
           "costText": {"object": "Hud/Panel/SpeedButton/Cost", "component": "Text"},
           "buyButton": {"object": "Hud/Panel/SpeedButton/Buy", "component": "RectTransform"},
           "freeButton": null}],
        "children": [
          {"name": "Level", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
          {"name": "Cost", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
          {"name": "Buy", "components": [
             {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
              "anchoredPosition": [500, 20], "sizeDelta": [100, 60]},
             {"type": "Image"},
             {"type": "PointerEventBinding", "pointerDown": "BuyButtonClicked", "pointerUp": "BuyButtonReleased",
              "target": {"object": "Hud/Panel/SpeedButton", "component": "UpgradeButton"}}]}]}]}
  ]}]})";

using EconomyContent = EconomyFixture;

TEST_F(EconomyContent, SceneSetsTheComponentsByTheirFieldNames) {
  // The JSON names the economy components as plain strings, so their types must be registered
  // before the load; the fixture has already registered the UI ones.
  RegisterEconomyTypes();
  // The record is filled before the scene creates the button, which has to show this level at its
  // start. The entry "Speed" belongs to the object named SpeedButton.
  MakeSaver()->SaveUpgrade("Speed", 3);
  host::FolderContentSource folder(std::filesystem::temp_directory_path());
  host::ContentLoader loader(w.world, folder);
  auto roots = loader.LoadSceneText("hud.scene.json", kScene);
  ASSERT_TRUE(roots) << roots.error().message;
  w.Frames(1);

  IncomeUI* money = IncomeUI::Instance();
  ASSERT_NE(money, nullptr);
  // No income is on record, so the scene's startingIncome is what counts.
  EXPECT_EQ(money->CurrentIncome(), 300);
  EXPECT_EQ(money->incomeText()->text, "300");
  auto* button = w.world.FindObjectOfType<UpgradeButton>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->costEvaluationType, UpgradeButton::CostEvaluationType::Compound);
  EXPECT_EQ(button->levelText->text, "Lv. 3");
  // 1000 × 1.1 × 1.1 = 1210: level 3 compounds the start cost twice, not three times, which would
  // give 1331.
  EXPECT_EQ(button->costText->text, "1210");
  ASSERT_NE(UpgradeUI::Instance(), nullptr);
  EXPECT_TRUE(UpgradeUI::Instance()->rectTransform->anchoredPosition() == host::Vector2(0, 0));  // hidden

  // The panel is hidden at y 0, so the buy button lies at (500..600, 20..80).
  Press({550, 50});
  EXPECT_EQ(button->GetCurrentLevel(), 3);  // 300 does not cover 1210
  Release({550, 50});
  EXPECT_TRUE(button->clickable);
  money->SpawnMoneyOnScreen({100, 100, 0}, 1000);
  // The icon flies for one second, and until it lands the 1000 cannot be spent.
  w.Seconds(1.0);
  Press({550, 50});
  EXPECT_EQ(button->GetCurrentLevel(), 4);
  // 300 + 1000 - 1210 = 90.
  EXPECT_EQ(money->CurrentIncome(), 90);
  EXPECT_FLOAT_EQ(button->buyButton->transform().localScale().x, 0.8f);
  Release({550, 50});
  EXPECT_FLOAT_EQ(button->buyButton->transform().localScale().x, 1.0f);
}

}  // namespace
}  // namespace econtest
