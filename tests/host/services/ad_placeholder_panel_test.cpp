// The placeholder a player sees while a stand-in ad plays: a full-screen panel over the game that
// takes every press, a countdown and a close button; and the banner strip.
#include "host/services/ad_placeholder_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_world.h"
#include "host/app/screen.h"
#include "host/content/content_source.h"
#include "host/input/input_event.h"
#include "host/services/mobile_services.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/image.h"
#include "host/ui/pointer_events.h"
#include "host/ui/rect_transform.h"
#include "host/ui/text.h"
#include "host/ui/ui_module.h"
#include "host/ui/ui_system.h"

namespace {

using host::InputEvent;
using host::Vector2;

// A game element that counts the presses it receives.
class PressCounter : public host::Component, public host::IPointerDownHandler {
 public:
  int downs = 0;
  void OnPointerDown(const host::PointerEventData& /*e*/) override { ++downs; }
};

class AdPlaceholderPanelTest : public ::testing::Test {
 protected:
  AdPlaceholderPanelTest() : services_(Settings()) {
    host::RegisterUiTypes();
    w_.world.screen().SetSize(720, 1280);
    w_.world.SetService<host::ContentSource>(&content_);  // fonts
    ui_.Install(w_.world);
    services_.Install(w_.world);
    services_.EnablePlaceholder(true);
    // The game's own full-screen canvas, below the placeholder.
    host::GameObject* canvas = w_.Make("GameCanvas");
    canvas->AddComponent<host::RectTransform>();
    canvas->AddComponent<host::Canvas>()->sortingOrder = 10;
    host::GameObject* field = w_.Make("Field", canvas);
    auto* rt = field->AddComponent<host::RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    field->AddComponent<host::Image>();
    game_ = field->AddComponent<PressCounter>();
    services_.advertising().OnRewardedAdClosed.Subscribe([this](const std::string&, const std::string&) { ++closed_; });
    services_.advertising().OnRewardedAdCompleted.Subscribe(
        [this](const std::string&, const std::string&) { ++completed_; });
    services_.Initialize();
    services_.advertising().Initialize();
    w_.Seconds(1.0);
  }
  ~AdPlaceholderPanelTest() override { services_.Uninstall(); }
  static host::AdsSettings Settings() {
    host::AdsSettings s;
    s.runtimeInitializeDelay = 0.1f;
    s.advertisingInitializeDelay = 0.1f;
    s.loadDelay = 0.25f;
    s.fillRate = 1.0f;
    s.rewardedDuration = 5.0f;
    return s;
  }
  void Tap(Vector2 p) { ui_.ProcessPointerEvents({InputEvent::Down(p), InputEvent::Up(p)}); }

  host::FolderContentSource content_{STAMP_SOURCE_CONTENT_DIR};  // outlives the world
  host::UiSystem ui_;  // outlives the world
  host::MobileServices services_;
  host::test::TestWorld w_;
  PressCounter* game_ = nullptr;
  int closed_ = 0;
  int completed_ = 0;
};

TEST_F(AdPlaceholderPanelTest, ThePanelCoversTheGameCountsDownAndCloseEndsTheAdWithoutReward) {
  const Vector2 middle{360, 640};
  Tap(middle);
  EXPECT_EQ(game_->downs, 1) << "no ad: the game takes presses";

  ASSERT_TRUE(services_.advertising().ShowRewardedAd());
  w_.Frames(1);
  host::AdPlaceholderPanel* panel = services_.placeholder();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->panelShown());
  EXPECT_FALSE(panel->bannerShown());
  ASSERT_NE(panel->countdownText(), nullptr);
  EXPECT_EQ(panel->countdownText()->text, "5");
  w_.Seconds(2.0);
  EXPECT_EQ(panel->countdownText()->text, "3");

  for (Vector2 p : {middle, Vector2{5, 5}, Vector2{715, 1275}, Vector2{360, 60}}) {
    EXPECT_TRUE(ui_.IsPointerOverElement(p));
    Tap(p);
  }
  EXPECT_EQ(game_->downs, 1) << "the panel takes every press while it shows";
  EXPECT_TRUE(services_.advertising().IsShowing()) << "a tap on the ad does not close it";

  // The close button sits in the top right corner (canvas units are pixels at 720 x 1280).
  ASSERT_NE(panel->closeButton(), nullptr);
  Tap({720 - 24 - 90, 1280 - 24 - 45});
  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(completed_, 0);
  w_.Frames(1);
  EXPECT_FALSE(panel->panelShown());
  Tap(middle);
  EXPECT_EQ(game_->downs, 2) << "the game takes presses again";
}

// Rebuilt objects show the countdown at once, and a duration far past an int's range (set in
// code; the settings file caps it) still counts down from a defined number.
TEST_F(AdPlaceholderPanelTest, ARebuiltPanelShowsItsCountdownAndHugeDurationsStayDefined) {
  services_.settings().rewardedDuration = 1e30f;
  ASSERT_TRUE(services_.advertising().ShowRewardedAd());
  w_.Frames(1);
  host::AdPlaceholderPanel* panel = services_.placeholder();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->countdownText(), nullptr);
  EXPECT_EQ(panel->countdownText()->text, "86400");

  panel->DestroyObjects();
  w_.Frames(2);
  ASSERT_NE(panel->countdownText(), nullptr);
  EXPECT_TRUE(panel->panelShown());
  EXPECT_EQ(panel->countdownText()->text, "86400");
}

TEST_F(AdPlaceholderPanelTest, ABannerShowsAStripAlongTheBottomOnly) {
  services_.advertising().ShowBanner(host::BannerPosition::Bottom);
  w_.Frames(1);
  host::AdPlaceholderPanel* panel = services_.placeholder();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->bannerShown());
  EXPECT_FALSE(panel->panelShown());
  Tap({360, 640});
  EXPECT_EQ(game_->downs, 1) << "the rest of the screen stays the game's";
  services_.advertising().HideBanner();
  w_.Frames(1);
  EXPECT_FALSE(panel->bannerShown());
}

}  // namespace
