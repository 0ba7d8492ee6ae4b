// SimpleHaptic: the toggle through real pointer presses, Vibrate against the haptics service, and
// the slide out at a level finish and back at the next start.
#include "game/audio/simple_haptic.h"

#include "audio_fixture.h"
#include "game/flow/level.h"
#include "host/input/input_event.h"
#include "host/scene/game_object.h"
#include "host/ui/canvas.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/ui_module.h"
#include "host/ui/ui_system.h"

namespace game_audio_test {
namespace {

const host::Vector2 kButtonAt{200.0f, 300.0f};  // anchored at the canvas's lower left: screen pixels

// The user interface outlives the world (canvases leave it in their destruction steps), so it is
// a base constructed before the fixture's world.
struct UiHolder {
  host::UiSystem ui;
};

class SimpleHapticTest : public UiHolder, public AudioFixture {
 protected:
  SimpleHapticTest() {
    host::RegisterUiTypes();
    ui.Install(w.world);
    host::GameObject* canvas = w.Make("Canvas");
    canvas->AddComponent<host::RectTransform>();
    canvas->AddComponent<host::Canvas>();
    button = w.Make("Vibration", canvas);
    auto* rect = button->AddComponent<host::RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetSizeDelta({100, 100});
    rect->SetAnchoredPosition(kButtonAt);
    button->AddComponent<host::Image>();
    // The overlay covers the button, as designed; presses on it reach the toggle below.
    host::GameObject* cross = w.Make("Disabled", button);
    cross->AddComponent<host::RectTransform>()->SetSizeDelta({100, 100});
    overlay = cross->AddComponent<host::Image>();
    overlay->SetEnabled(false);
    haptic = button->AddComponent<SimpleHaptic>();
    haptic->disabledImage = overlay;
    w.Frames(1);
  }

  void Tap() { ui.ProcessPointerEvents({host::InputEvent::Down(kButtonAt), host::InputEvent::Up(kButtonAt)}); }
  host::RectTransform& rect() { return *button->GetComponent<host::RectTransform>(); }

  host::GameObject* button = nullptr;
  host::Image* overlay = nullptr;
  SimpleHaptic* haptic = nullptr;
};

TEST_F(SimpleHapticTest, PressesToggleVibrationAndTheOverlay) {
  EXPECT_EQ(SimpleHaptic::Instance(), haptic);
  EXPECT_EQ(haptic->startPos.x, kButtonAt.x);
  EXPECT_EQ(haptic->startPos.y, kButtonAt.y);
  haptic->Vibrate();
  EXPECT_EQ(haptics.pulseCount(), 1);

  Tap();  // off
  EXPECT_FALSE(haptic->isVibrationEnabled);
  EXPECT_TRUE(overlay->enabled());
  haptic->Vibrate();
  haptic->Vibrate();
  EXPECT_EQ(haptics.pulseCount(), 1);

  Tap();  // on again, pressed on the overlay this time
  EXPECT_TRUE(haptic->isVibrationEnabled);
  EXPECT_FALSE(overlay->enabled());
  haptic->Vibrate();
  EXPECT_EQ(haptics.pulseCount(), 2);
}

TEST_F(SimpleHapticTest, OverlayFollowsTheOldFlagNotItsOwnState) {
  // The design left the overlay showing although vibration is on: the first press turns
  // vibration off and keeps it showing; the second hides it.
  overlay->SetEnabled(true);
  Tap();
  EXPECT_TRUE(overlay->enabled());
  Tap();
  EXPECT_FALSE(overlay->enabled());
}

TEST_F(SimpleHapticTest, FinishSlidesOutThenHidesAndStartSnapsBack) {
  Level::OnFinished.Raise();
  w.Seconds(0.25);
  EXPECT_GT(rect().anchoredPosition().x, 0.0f);
  EXPECT_LT(rect().anchoredPosition().x, kButtonAt.x);
  EXPECT_EQ(rect().anchoredPosition().y, kButtonAt.y);
  EXPECT_TRUE(button->activeSelf());
  w.Seconds(0.25);
  EXPECT_EQ(rect().anchoredPosition().x, 0.0f);
  EXPECT_FALSE(button->activeSelf());

  Level::OnStarted.Raise();
  EXPECT_EQ(rect().anchoredPosition().x, kButtonAt.x);
  EXPECT_EQ(rect().anchoredPosition().y, kButtonAt.y);
  EXPECT_TRUE(button->activeSelf());
  haptic->Vibrate();  // a hidden and shown toggle still vibrates
  EXPECT_EQ(haptics.pulseCount(), 1);
}

TEST_F(SimpleHapticTest, StartDuringTheSlideCancelsIt) {
  Level::OnFinished.Raise();
  w.Seconds(0.25);
  Level::OnStarted.Raise();
  w.Seconds(0.5);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_EQ(rect().anchoredPosition().x, kButtonAt.x);
}

TEST_F(SimpleHapticTest, DestroyedToggleIsGoneAndDeaf) {
  Level::OnFinished.Raise();  // a slide under way when it dies
  w.world.Destroy(haptic);
  w.Frames(1);
  EXPECT_EQ(SimpleHaptic::Instance(), nullptr);
  Level::OnStarted.Raise();
  Level::OnFinished.Raise();
  w.Seconds(0.6);
  EXPECT_TRUE(button->activeSelf());
}

TEST(SimpleHapticNoService, VibrateWithoutHapticsDoesNothingAndSaysWhy) {
  host::test::LogCapture log;
  host::test::TestWorld w;
  auto* haptic = w.Make<SimpleHaptic>("Vibration");
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "haptics.no_service"), 1u);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "haptics.no_rect"), 1u);
  haptic->Vibrate();
  Level::OnFinished.Raise();  // nothing to slide: it just hides
  EXPECT_FALSE(haptic->gameObject().activeSelf());
  Level::OnStarted.Raise();
  EXPECT_TRUE(haptic->gameObject().activeSelf());
}

}  // namespace
}  // namespace game_audio_test
