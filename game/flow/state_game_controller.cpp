/*
 * Runs levels as two cooperating coroutines. StartGameLoop, on a separate runner, does the switch:
 * fade, unload, load, hand-over. GameLoopCR, on this component, then follows one level from
 * Playing to GameEnded and stores a win. They share currentSession_, which keeps naming the old
 * level until the new loop replaces it, and gameLoop_, which lets a switch stop a loop still
 * waiting. Awake must run first, since it creates the runner that StartLevel needs.
 */
#include "game/flow/state_game_controller.h"

#include <algorithm>
#include <functional>

#include "host/core/log.h"
#include "host/scene/world.h"
#include "host/storage/preference_store.h"
#include "host/ui/canvas.h"
#include "host/ui/rect_transform.h"

namespace {

// Holds one subscription on a level event and removes it when GameLoopCR ends or is stopped,
// whichever comes first.
class LevelEventListener {
 public:
  // The event is passed as a pointer to member, so one class serves both LevelEnded and
  // LevelCompleted. A null level leaves token_ at 0, which makes Remove do nothing.
  LevelEventListener(LevelController* level, host::Event<LevelController*> LevelController::*event,
                     std::function<void()> handler)
      : level_(level), event_(event) {
    if (level != nullptr) token_ = (level->*event).Subscribe([h = std::move(handler)](LevelController*) { h(); });
  }
  ~LevelEventListener() { Remove(); }
  // A copy would hold the same token and end the subscription while the other still relies on it.
  LevelEventListener(const LevelEventListener&) = delete;
  LevelEventListener& operator=(const LevelEventListener&) = delete;
  void Remove() {
    if (LevelController* level = level_.Get(); level != nullptr && token_ != 0) (level->*event_).Unsubscribe(token_);
    // Clearing the token lets GameLoopCR call Remove early and the destructor call it again
    // without effect.
    token_ = 0;
  }

 private:
  // A Ref because the level can be destroyed before the loop ends; Remove then finds nullptr and
  // skips the event.
  host::Ref<LevelController> level_;
  host::Event<LevelController*> LevelController::*event_;
  host::EventToken token_ = 0;
};

}  // namespace

void StateGameController::Describe(host::TypeBuilder<StateGameController>& t) {
  t.Field("levelStorage", &StateGameController::levelStorage).Required();
  t.Field("switchCurtainSeconds", &StateGameController::switchCurtainSeconds).Range(0.0f, 2.0f);
  t.Call("ResetLevels", &StateGameController::ResetLevels);
}

void StateGameController::Awake() {
  CoroutineRunner* runner = CoroutineRunner::CreateCoroutineRunner(world(), false);
  runner->transform().SetParent(&transform(), false);
  levelLoadingRunner_ = runner;
  // Without a curtain curtain_ stays empty, and StartGameLoop skips both fades.
  if (switchCurtainSeconds > 0.0f) {
    // Above every other canvas; it takes no pointer, so input during a switch is what it was.
    host::GameObject* root = world().CreateObject("Level Curtain");
    root->AddComponent<host::RectTransform>();
    root->AddComponent<host::Canvas>()->sortingOrder = 1000;
    host::GameObject* go = world().CreateObject("Image", &root->transform());
    auto* rect = go->AddComponent<host::RectTransform>();
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    host::Image* image = go->AddComponent<host::Image>();
    image->color = host::Color{0.0f, 0.0f, 0.0f, 0.0f};
    image->raycastTarget = false;
    root->SetActive(false);
    // Only the image is kept. FadeCurtainCR reaches the canvas root as its parent, so the image
    // must stay a direct child of it.
    curtain_ = image;
  }
}

// Blends linearly, one step a frame. With switchCurtainSeconds 0.5 and t at 0.1, k is 0.2: a fade
// from 0 to 1 has alpha 0.2, one from 1 to 0 has 0.8. k is capped at 1, so the last step lands
// exactly on `to`.
host::Routine StateGameController::FadeCurtainCR(float from, float to) {
  host::Image* image = curtain_.Get();
  if (image == nullptr) co_return;
  image->gameObject().transform().parent()->gameObject().SetActive(true);
  float t = 0.0f;
  while (true) {
    const float k = std::min(1.0f, t / switchCurtainSeconds);
    // Fetched again on each pass, since the image may be destroyed while the coroutine waits for a
    // frame.
    if (host::Image* i = curtain_.Get()) i->color.a = from + (to - from) * k;
    if (k >= 1.0f) break;
    co_await host::WaitFrame{};
    t += world().time().deltaTime();
  }
  // A finished fade to 0 switches the root off; after a fade to 1 it stays on to cover the switch.
  if (to <= 0.0f) {
    if (host::Image* i = curtain_.Get()) i->gameObject().transform().parent()->gameObject().SetActive(false);
  }
}

void StateGameController::SetCurrentState(State state) {
  const State old = currentState_;
  // Written before the event is raised, so handlers that read CurrentState see the new state.
  currentState_ = state;
  if (old != state) StateChanged.Raise();
}

void StateGameController::StartNextLevel() {
  if (!levelStorage) {
    host::Log::Warning("LevelStorage is null");
    return;
  }
  // A stored -1 gives index 0, a stored 4 gives 5. Widening before the addition keeps the largest
  // int from overflowing.
  std::shared_ptr<LevelAsset> level = levelStorage->GetLevel(static_cast<std::int64_t>(playerAchievedLevel.Value()) + 1,
                                                             LevelStorage::EndOfLevelBehaviour::LoopBack);
  if (!level) return;  // GetLevel logged why
  StartLevel(std::move(level));
}

void StateGameController::StartLevel(std::shared_ptr<LevelAsset> level) {
  if (!level) {
    host::Log::Error("flow.no_level: {}: StartLevel was given no level", gameObject().name());
    return;
  }
  CoroutineRunner* runner = levelLoadingRunner_.Get();
  if (runner == nullptr) {
    host::Log::Error("flow.no_runner: {}: the level loading runner is gone (not awake, or destroyed)",
                     gameObject().name());
    return;
  }
  // Ignore guards only the switch, including its closing fade. GameLoopCR runs elsewhere, so a
  // level in play does not block a new StartLevel.
  runner->StartManagedCoroutine(StartGameLoop(std::move(level)), CoroutineRunner::InteruptBehaviour::Ignore);
}

host::Routine StateGameController::StartGameLoop(std::shared_ptr<LevelAsset> level) {
  // Decided once, before currentSession_ changes, so the fade in and the fade out agree; the first
  // level has no session and gets neither.
  const bool curtain = currentSession_ != nullptr && curtain_.Get() != nullptr;
  if (curtain) co_await FadeCurtainCR(0.0f, 1.0f);
  if (std::shared_ptr<const GameSession> old = currentSession_) {
    std::unique_ptr<LevelAsset::IAsyncLevelUnload> unload = old->LevelAsset()->UnLoadLevelAsync(old->LevelController());
    LevelAsset::IAsyncLevelUnload* u = unload.get();
    // The lambda holds a raw pointer; `unload` lives in the coroutine frame and outlasts the wait.
    // Loading begins only after this wait, so the old level is finished with first.
    co_await host::WaitUntil{[u] { return u->Finished(); }};
  }
  std::unique_ptr<LevelAsset::IAsyncLevelLoad> load = level->LoadLevelAsync();
  LevelAsset::IAsyncLevelLoad* l = load.get();
  co_await host::WaitUntil{[l] { return l->Finished(); }};
  LevelController* controller = l->GetLevelController();
  if (controller == nullptr) {
    host::Log::Error("flow.level_load_failed: {}: the level gave no level controller", level->contentPath());
    co_return;
  }
  auto session = std::make_shared<const GameSession>(level, controller);
  // A level replaced before it ended still has its loop waiting. Stopping that loop leaves a
  // single one writing the state and storing wins.
  if (gameLoop_.IsRunning()) StopRoutine(gameLoop_);
  gameLoop_ = StartRoutine(GameLoopCR(std::move(session)));
  if (curtain) co_await FadeCurtainCR(1.0f, 0.0f);
}

host::Routine StateGameController::GameLoopCR(std::shared_ptr<const GameSession> session) {
  // Set before Playing is announced, so StateChanged handlers already find the new level through
  // CurrentLevelController.
  currentSession_ = session;
  SetCurrentState(State::Playing);
  // Declared before the listeners, so it is destroyed after them and the handler's reference stays
  // valid.
  bool ended = false;
  LevelEventListener endedListener(session->LevelController(), &LevelController::LevelEnded,
                                   [&ended] { ended = true; });
  // A level that settles its outcome before it ends gets its win stored then (see LevelCompleted).
  LevelEventListener completedListener(session->LevelController(), &LevelController::LevelCompleted,
                                       [this, session] { StoreWin(*session); });
  co_await host::WaitUntil{[&ended] { return ended; }};
  endedListener.Remove();
  completedListener.Remove();
  SetCurrentState(State::GameEnded);
  // Covers a win whose level never raised LevelCompleted; after an earlier store it writes the
  // same index again.
  StoreWin(*session);
}

void StateGameController::StoreWin(const GameSession& session) {
  LevelController* controller = session.LevelController();
  // A loss leaves the stored index alone, so StartNextLevel offers the same level again.
  if (controller == nullptr || !controller->IsVictory()) return;
  // Writing the value the store holds already costs no disk write.
  playerAchievedLevel.Value(levelStorage ? levelStorage->GetLevelIndex(session.LevelAsset().get()) : -1);
}

void StateGameController::Pause() {
  // A second Pause stops here, so the level is not paused twice.
  if (currentState_ != State::Playing) return;
  if (LevelController* level = CurrentLevelController()) level->PauseLevel();
  SetCurrentState(State::Pause);
}

void StateGameController::Resume() {
  // A level that ended while paused is in GameEnded, and a late Resume cannot bring Playing back.
  if (currentState_ != State::Pause) return;
  if (LevelController* level = CurrentLevelController()) level->ResumeLevel();
  SetCurrentState(State::Playing);
}

int StateGameController::GetCurrentLevelIndex() const {
  if (!currentSession_) {
    host::Log::Error("flow.no_session: {}: GetCurrentLevelIndex before any level was loaded", gameObject().name());
    return -1;
  }
  return levelStorage ? levelStorage->GetLevelIndex(currentSession_->LevelAsset().get()) : -1;
}

// The key must match the one playerAchievedLevel is built with. The value is -1 because
// StartNextLevel adds 1.
void StateGameController::ResetLevels() { host::Preferences().SetInt("PLAYER_ACHIEVED_LEVEL", -1); }
