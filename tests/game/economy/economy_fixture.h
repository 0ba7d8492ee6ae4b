#pragma once
// A headless world with a screen-overlay canvas (720 × 1280 pixels at scale 1), a save owner that
// never writes, builders for the money counter and upgrade buttons as the HUD lays them out, and
// on demand physics and a stand-in ad network.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/test_world.h"
#include "framework/ads/ads_manager.h"
#include "game/audio/sound_manager.h"
#include "game/economy/income_ui.h"
#include "game/economy/upgrade_button.h"
#include "game/persistence/data_saver.h"
#include "host/app/screen.h"
#include "host/audio/audio_clip.h"
#include "host/audio/audio_source.h"
#include "host/audio/audio_system.h"
#include "host/physics/physics_world.h"
#include "host/services/mobile_services.h"
#include "host/storage/data_folder.h"
#include "host/ui/canvas.h"
#include "host/ui/image.h"
#include "host/ui/pointer_event_binding.h"
#include "host/ui/rect_transform.h"
#include "host/ui/text.h"
#include "host/ui/ui_module.h"
#include "host/ui/ui_system.h"

namespace econtest {

class EconomyFixture : public ::testing::Test {
 protected:
  EconomyFixture() {
    static std::atomic<int> counter{0};
    dataDir_ = std::filesystem::temp_directory_path() /
               ("econ-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dataDir_);
    host::DataFolder::Set(dataDir_);
    host::RegisterUiTypes();
    w.world.screen().SetSize(720, 1280);
    ui.Install(w.world);
    canvasObject = w.Make("Canvas");
    canvasObject->AddComponent<host::RectTransform>();
    canvas = canvasObject->AddComponent<host::Canvas>();
  }
  ~EconomyFixture() override {
    if (physics) physics->Detach();
    host::DataFolder::Set({});
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  // An element under `parent` (the canvas by default), anchored and pivoted at its lower left,
  // so its anchored position is its screen position when the parent is the canvas.
  host::RectTransform* Element(const std::string& name, host::Vector2 position, host::Vector2 size,
                               host::GameObject* parent = nullptr) {
    host::GameObject* go = w.Make(name, parent != nullptr ? parent : canvasObject);
    auto* rt = go->AddComponent<host::RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
  }

  // The save owner, with an empty record (no default record, saving off).
  DataSaver* MakeSaver() {
    host::GameObject* go = w.Make("Saver");
    go->SetActive(false);
    saver = go->AddComponent<DataSaver>();
    go->SetActive(true);
    return saver;
  }

  // The counter at the top left: "Counter" with a text child "Amount" and its icon "Icon" at
  // (40, 1220), the target of every flight. Start runs at the first frame.
  IncomeUI* MakeCounter(int startingIncome = 0, bool withIcon = true) {
    host::GameObject* go = &Element("Counter", {20, 1200}, {200, 60})->gameObject();
    go->SetActive(false);
    income = go->AddComponent<IncomeUI>();
    income->startingIncome = startingIncome;
    amountText = Element("Amount", {60, 0}, {140, 60}, go)->gameObject().AddComponent<host::Text>();
    if (withIcon) {
      icon = &Element("Icon", {20, 20}, {40, 40}, go)->gameObject();
      icon->AddComponent<host::Image>();
      income->moneyIcon = icon;
    }
    go->SetActive(true);
    return income;
  }

  // An upgrade button named `name` on the panel, with its texts, tinted background and the buy
  // and free buttons bound by name to its pointer handlers, as content lays it out: the buy
  // button covers (500..600, 100..160), the free button (620..700, 100..160).
  UpgradeButton* MakeButton(const std::string& name, int startCost,
                            UpgradeButton::CostEvaluationType type = UpgradeButton::CostEvaluationType::Simple,
                            float compoundRate = 0.0f) {
    host::GameObject* go = &Element(name, {0, 0}, {720, 200})->gameObject();
    go->SetActive(false);
    auto* b = go->AddComponent<UpgradeButton>();
    b->startCost = startCost;
    b->costEvaluationType = type;
    b->compoundRate = compoundRate;
    b->scaleOnClicked = 0.9f;
    b->enableColor = {0, 1, 0, 1};
    b->disableColor = {1, 0, 0, 1};
    b->background = go->AddComponent<host::Image>();
    b->levelText = Element("Level", {20, 100}, {200, 60}, go)->gameObject().AddComponent<host::Text>();
    b->costText = Element("Cost", {260, 100}, {200, 60}, go)->gameObject().AddComponent<host::Text>();
    b->buyButton = Handle(*b, "Buy", {500, 100}, "BuyButtonClicked", "BuyButtonReleased");
    b->freeButton = Handle(*b, "Free", {620, 100}, "FreeButtonClicked", "FreeButtonReleased");
    go->SetActive(true);
    return b;
  }

  // The sound manager on an audio system of this world, with a short upgrade clip.
  SoundManager* MakeSounds() {
    audio.emplace();
    w.world.SetService<host::AudioSystem>(&*audio);
    host::GameObject* go = w.Make("Sounds");
    go->AddComponent<host::AudioSource>()->playOnAwake = false;
    auto* sounds = go->AddComponent<SoundManager>();
    sounds->upgradeSound =
        host::AudioClip::FromSamples(std::vector<float>(4800, 0.5f), 1, host::AudioSystem::kDefaultSampleRate);
    return sounds;
  }

  // Physics without gravity, one physics step per test frame.
  void MakePhysics() {
    physics.emplace();
    physics->Attach(w.world);
    physics->SetGravity({0.0f, 0.0f, 0.0f});
    w.world.time().SetFixedDeltaTime(static_cast<float>(host::test::TestWorld::kFrame));
  }

  // A stand-in ad network whose rewarded ads are always ready and show at once, and the ads front
  // over it; a few frames later an ad is ready.
  void MakeAds() {
    host::AdsSettings settings;
    settings.runtimeInitializeDelay = 0;
    settings.advertisingInitializeDelay = 0;
    settings.loadDelay = 0;
    settings.rewardedReadiness = host::AdReadiness::Always;
    services.emplace(settings);
    services->Install(w.world);
    w.Make("Ads")->AddComponent<AdsManager>();
  }

  // A press and a release on the screen point.
  void Press(host::Vector2 p) { ui.ProcessPointerEvents({host::InputEvent::Down(p)}); }
  void Release(host::Vector2 p) { ui.ProcessPointerEvents({host::InputEvent::Up(p)}); }

  // Declared before the world, which they outlive; installed by tests that show ads, and by
  // tests that drive a vehicle.
  std::optional<host::MobileServices> services;
  std::optional<host::PhysicsWorld> physics;
  std::optional<host::AudioSystem> audio;
  host::UiSystem ui;  // outlives the world
  host::test::TestWorld w;
  host::GameObject* canvasObject = nullptr;
  host::Canvas* canvas = nullptr;
  DataSaver* saver = nullptr;
  IncomeUI* income = nullptr;
  host::Text* amountText = nullptr;
  host::GameObject* icon = nullptr;

 private:
  host::RectTransform* Handle(UpgradeButton& b, const std::string& name, host::Vector2 at, const char* down,
                              const char* up) {
    host::RectTransform* rt = Element(name, at, {80, 60}, &b.gameObject());
    rt->gameObject().AddComponent<host::Image>();
    auto* binding = rt->gameObject().AddComponent<host::PointerEventBinding>();
    binding->target = &b;
    binding->pointerDown = down;
    binding->pointerUp = up;
    return rt;
  }

  std::filesystem::path dataDir_;
};

}  // namespace econtest
