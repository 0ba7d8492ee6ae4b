// The playable loop: the game loop manager, the end-of-level screen per state, its buttons, the
// level-end sounds and the win particles, over the state controller and the test levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_fixture.h"
#include "framework/ui/canvas_group_visibility.h"
#include "framework/ui/ui_visibility_controller.h"
#include "game/flow/game_over_ui.h"
#include "game/flow/state_based_game_loop_manager.h"
#include "game/flow/state_based_level_end_sound_fx.h"
#include "game/flow/state_based_win_particle_controller.h"
#include "game/flow/state_ui_controller.h"
#include "host/audio/audio_system.h"
#include "host/storage/preference_store.h"

namespace {

using State = StateGameController::State;

// Records the show and hide requests the state UI makes.
class ScreenVisibility : public host::Component, public Orvane::IUIVisibilityController {
 public:
  // Kept in call order, so a test can check both the whole sequence and the latest request.
  std::vector<std::string> requests;
  // The interface returns events by reference, so one member that is never raised here serves all
  // four getters.
  Orvane::SubscriptionEvent unused;
  void Show() override { requests.emplace_back("Show"); }
  void Hide() override { requests.emplace_back("Hide"); }
  void ShowImmediately() override { requests.emplace_back("ShowImmediately"); }
  void HideImmediately() override { requests.emplace_back("HideImmediately"); }
  Orvane::SubscriptionEvent& GetOnStartShowEvent() override { return unused; }
  Orvane::SubscriptionEvent& GetOnEndShowEvent() override { return unused; }
  Orvane::SubscriptionEvent& GetOnStartHideEvent() override { return unused; }
  Orvane::SubscriptionEvent& GetOnEndHideEvent() override { return unused; }
};

class FlowGameLoop : public FlowFixture {
 protected:
  // The game scene: state controller with loop manager, sounds and particles on one object, the
  // state UI and the end-of-level screen with its two buttons. Everything wakes together.
  void Build(bool allowReplay) {
    w.world.SetService<host::AudioSystem>(&audio);
    host::GameObject* root = w.Make("Scene");
    // The tree stays inactive until every reference below is set; a component that woke earlier
    // would see fields that are still null.
    root->SetActive(false);
    host::GameObject* game = w.Make("Game", root);
    controller = game->AddComponent<StateGameController>();
    controller->levelStorage = Storage();
    manager = game->AddComponent<StateBasedGameLoopManager>();
    auto* sounds = game->AddComponent<StateBasedLevelEndSoundFX>();
    auto* particles = game->AddComponent<StateBasedWinParticleController>();
    winSound = w.Make<host::AudioSource>("Win", game);
    loseSound = w.Make<host::AudioSource>("Lose", game);
    for (host::AudioSource* s : {winSound, loseSound}) {
      // With automatic play off, isPlaying() can only become true because the level-end component
      // started the source.
      s->playOnAwake = false;
      // 48000 zero samples on one channel at 48000 Hz make one second of silence, long enough for
      // the sound to be still playing when a test looks one frame after the level's end.
      s->clip = host::AudioClip::FromSamples(std::vector<float>(48000, 0.0f), 1, 48000);
    }
    sounds->winSound = winSound;
    sounds->loseSound = loseSound;
    winParticle = w.Make<host::ParticleSystem>("Confetti", game);
    winParticle->playOnAwake = false;
    particles->winParticle = winParticle;

    auto* ui = w.Make<StateUIController>("UI", root);
    host::GameObject* screenObject = w.Make("GameOver", &ui->gameObject());
    screen = screenObject->AddComponent<GameOverUI>();
    visibility = screenObject->AddComponent<ScreenVisibility>();
    screen->replayButton = w.Make<host::Button>("Replay", screenObject);
    screen->nextButton = w.Make<host::Button>("Next", screenObject);
    ui->gameOverUI = screen;
    manager->stateUI = ui;
    manager->allowReplay = allowReplay;
    root->SetActive(true);
  }
  // ScreenVisibility records requests without hiding anything, so the button's own active flag
  // tells what is offered even while the latest request is "Hide".
  bool ReplayOffered() const { return screen->replayButton->gameObject().activeSelf(); }
  bool NextOffered() const { return screen->nextButton->gameObject().activeSelf(); }
  void CheckLostLevel(bool allowReplay);
  void EndRunning() {
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_NE(Running(), nullptr);
    Running()->EndLevel();
    w.Frames(1);
  }

  // Build fills these; the world owns the objects. They stay null in a test that loads its scene
  // from content, so ReplayOffered and NextOffered must not be called there.
  StateGameController* controller = nullptr;
  StateBasedGameLoopManager* manager = nullptr;
  GameOverUI* screen = nullptr;
  ScreenVisibility* visibility = nullptr;
  host::AudioSource* winSound = nullptr;
  host::AudioSource* loseSound = nullptr;
  host::ParticleSystem* winParticle = nullptr;
};

TEST_F(FlowGameLoop, FirstFrameStartsTheFirstLevelAndTheScreenFollowsTheState) {
  Build(false);
  EXPECT_EQ(Running(), nullptr) << "nothing starts before the first frame";
  w.Frames(2);
  EXPECT_EQ(RunningLabel(), "A");
  EXPECT_EQ(controller->CurrentState(), State::Playing);
  EXPECT_EQ(visibility->requests, std::vector<std::string>{"Hide"});
  EXPECT_FALSE(ReplayOffered());
  EXPECT_TRUE(NextOffered()) << "at Playing the session exists and the level reports a win";

  controller->Pause();
  controller->Resume();
  // One "Hide" came from entering Playing, and Pause and Resume each added another: the screen is
  // asked again on every one of these changes, even when it is already hidden.
  EXPECT_EQ(visibility->requests, (std::vector<std::string>{"Hide", "Hide", "Hide"}));

  EndRunning();
  EXPECT_EQ(controller->CurrentState(), State::GameEnded);
  EXPECT_EQ(visibility->requests.back(), "Show");
  EXPECT_FALSE(ReplayOffered());
  EXPECT_TRUE(NextOffered());
  EXPECT_TRUE(winSound->isPlaying());
  EXPECT_FALSE(loseSound->isPlaying());
  EXPECT_TRUE(winParticle->isPlaying());

  screen->nextButton->onClick.Raise();
  screen->nextButton->onClick.Raise();  // the switch is running: dropped
  w.Frames(3);
  EXPECT_EQ(RunningLabel(), "B");
  EXPECT_EQ(controller->CurrentState(), State::Playing);
  EXPECT_EQ(visibility->requests.back(), "Hide");
  // Exactly one level object is left: A is gone, and the second click did not create another.
  EXPECT_EQ(w.world.FindObjectsOfType<TestLevel>().size(), 1u);
}

TEST_F(FlowGameLoop, ReplayRestartsTheSameLevelAsset) {
  // A stored 0 marks the level at index 0 as achieved, so play begins at index 0 + 1 = 1, which is
  // B. It must be stored before Build, because the first level starts within the first frames.
  host::Preferences().SetInt("PLAYER_ACHIEVED_LEVEL", 0);
  Build(true);
  w.Frames(2);
  EXPECT_EQ(RunningLabel(), "B");
  EXPECT_TRUE(ReplayOffered());
  EndRunning();
  EXPECT_TRUE(ReplayOffered());
  EXPECT_EQ(host::Preferences().GetInt("PLAYER_ACHIEVED_LEVEL"), 1);
  // The stored value is now 1, so going on to the next level would start index 2, "C". Seeing "B"
  // again proves that replay reuses the session's asset instead of the stored progress.
  screen->replayButton->onClick.Raise();
  w.Frames(3);
  EXPECT_EQ(RunningLabel(), "B") << "not the stored next level";
  EXPECT_EQ(controller->CurrentSession()->LevelAsset(), controller->LevelStorage()->levelAssets[1]);
  EndRunning();
  // Winning the replayed level at index 1 leaves the stored value at 1; a replay does not count as
  // one more level.
  EXPECT_EQ(host::Preferences().GetInt("PLAYER_ACHIEVED_LEVEL"), 1);
}

// A lost level plays the lose sound, no particles, and offers only the replay (when allowed).
void FlowGameLoop::CheckLostLevel(bool allowReplay) {
  Build(allowReplay);
  w.Frames(2);
  // The losing level is not in the storage list, so it is started directly as an asset. It
  // replaces level A, which the first two frames started.
  controller->StartLevel(Asset("levels/lost_level.json"));
  w.Frames(3);
  ASSERT_EQ(RunningLabel(), "Lost");
  EndRunning();
  EXPECT_EQ(visibility->requests.back(), "Show");
  // The manager's flag decides the replay button alone; the next button depends on the outcome and
  // stays off after a loss whatever the flag says.
  EXPECT_EQ(ReplayOffered(), allowReplay);
  EXPECT_FALSE(NextOffered());
  EXPECT_TRUE(loseSound->isPlaying());
  EXPECT_FALSE(winSound->isPlaying());
  EXPECT_FALSE(winParticle->isPlaying());
}

TEST_F(FlowGameLoop, LostLevelWithReplayAllowed) { CheckLostLevel(true); }

TEST_F(FlowGameLoop, LostLevelWithoutReplay) { CheckLostLevel(false); }

}  // namespace

namespace {

// The whole loop as content sets it up, with the fading end-of-level screen.
TEST_F(FlowGameLoop, GameSceneFromContentFadesTheScreenInAtTheEndAndOutForTheNextLevel) {
  // Set before the scene loads, so the audio service is already there for components that wake
  // during the load.
  w.world.SetService<host::AudioSystem>(&audio);
  auto scene = loader->LoadScene("scenes/game.scene.json");
  ASSERT_TRUE(scene) << scene.error().message;
  host::GameObject* game = scene.value()[0];
  auto* c = game->GetComponent<StateGameController>();
  auto* gameOver = w.world.Find("UI/GameOver")->GetComponent<GameOverUI>();
  // Checks the references that the scene file fills in before anything below dereferences them.
  ASSERT_TRUE(c && gameOver && gameOver->nextButton && gameOver->title);
  auto* fade = gameOver->GetComponent<Orvane::CanvasGroupVisibility>();
  ASSERT_NE(fade, nullptr);
  host::GameObject& panel = fade->container->gameObject();
  EXPECT_FALSE(panel.activeSelf());
  w.Frames(2);
  EXPECT_EQ(RunningLabel(), "A");
  Running()->EndLevel();
  // Half a second covers both the change to GameEnded and the whole fade, so the alpha can be
  // compared with exactly 1.
  w.Seconds(0.5);
  EXPECT_EQ(c->CurrentState(), State::GameEnded);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(fade->Alpha(), 1.0f);
  EXPECT_TRUE(gameOver->replayButton->gameObject().activeSelf());
  EXPECT_TRUE(game->transform().Find("Confetti")->gameObject().GetComponent<host::ParticleSystem>()->isPlaying());
  gameOver->nextButton->onClick.Raise();
  // The same span covers the level switch and the fade-out that follows it. The panel ends up
  // inactive, not merely transparent.
  w.Seconds(0.5);
  EXPECT_EQ(RunningLabel(), "B");
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(fade->Alpha(), 0.0f);
}

}  // namespace
