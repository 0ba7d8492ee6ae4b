// TutorialPath: the guide line from the vehicle to the factory's loading area, then to the
// stamping trigger, over real trigger volumes (a kinematic vehicle moved into them), its texture
// scroll, the first-run rule and levels that lack a waypoint.
#include "game/hud/tutorial_path.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "common/test_world.h"
#include "framework/utils/trigger_event.h"
#include "framework/utils/utils_types.h"
#include "game/flow/flow_types.h"
#include "game/flow/level.h"
#include "game/flow/state_game_controller.h"
#include "game/hud/hud_types.h"
#include "game/persistence/data_saver.h"
#include "game/rig/stamping_trigger.h"
#include "game/rig/stamping_zone.h"
#include "game/supply/tiles_producer_v2.h"
#include "host/physics/collider.h"
#include "host/physics/physics_module.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/render/line_renderer.h"
#include "host/render/material.h"
#include "host/render/render_types.h"
#include "host/storage/data_folder.h"
#include "host/storage/preference_store.h"

namespace {

using host::Vector3;
using host::test::Near;

class TutorialTypesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    host::RegisterPhysicsTypes();
    host::RegisterRenderTypes();
    Orvane::RegisterUtilsTypes();
    RegisterFlowTypes();
    RegisterLevelTypes();
    RegisterHudTypes();
  }
};
[[maybe_unused]] ::testing::Environment* const kTutorialTypes =
    ::testing::AddGlobalTestEnvironment(new TutorialTypesEnvironment);

// A level (its zone sequence switched off: the tests raise OnStarted) holding the guide, a
// conveyor factory whose loading area is a child relay at (10, 2, -5), a zone's stamping trigger
// at (-6, 1, 8), and the vehicle at (3, 0, 4).
class TutorialPathTest : public ::testing::Test {
 protected:
  static constexpr Vector3 kVehicleStart{3, 0, 4};
  static constexpr Vector3 kFactoryArea{10, 2, -5};
  static constexpr Vector3 kStampingArea{-6, 1, 8};

  TutorialPathTest() : data_("tutorial-data") {
    host::SetPreferencesFileForTests(data_ / "prefs.json");
    host::DataFolder::Set(data_.path());
    physics.Attach(w.world);
  }
  ~TutorialPathTest() override {
    Clear();
    physics.Detach();
    host::DataFolder::Set({});
    host::SetPreferencesFileForTests({});
  }

  // The scene without the guide. `factory` and `stampingTrigger` leave either waypoint out.
  void Build(bool factory = true, bool stampingTrigger = true) {
    game = w.Make<StateGameController>("Game");
    levelObject = w.Make("Level_01");
    levelObject->SetActive(false);
    level = levelObject->AddComponent<Level>();
    level->SetEnabled(false);
    host::GameObject* zoneObject = w.Make("L1_Zone1", levelObject);
    zoneObject->SetActive(false);  // a name for the save record, nothing more
    level->stampingZones.emplace_back(zoneObject->AddComponent<StampingZone>());
    levelObject->SetActive(true);

    if (factory) {
      host::GameObject* f = w.Make("Conveyor Factory", levelObject);
      f->SetActive(false);
      auto* producer = f->AddComponent<TilesProducerV2>();
      factoryRelay = Area(f, "LoadingArea", kFactoryArea);
      producer->trigger = factoryRelay;
      f->SetActive(true);
    }
    if (stampingTrigger) {
      stampingRelay = Area(levelObject, "Trigger", kStampingArea);
      stampingRelay->gameObject().AddComponent<StampingTrigger>();
    }

    host::GameObject* v = w.Make("Vehicle");
    v->SetActive(false);
    v->SetTag("Player");
    v->transform().SetPosition(kVehicleStart);
    v->AddComponent<host::BoxCollider>();
    body = v->AddComponent<host::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    v->SetActive(true);
    w.Frames(1);
  }

  // A tall trigger box (it reaches the ground) with a relay admitting only the vehicle.
  Orvane::TriggerEvent* Area(host::GameObject* parent, const std::string& name, const Vector3& at) {
    host::GameObject* go = w.Make(name, parent);
    go->transform().SetPosition(at);
    auto* box = go->AddComponent<host::BoxCollider>();
    box->SetSize({2, 8, 2});
    box->SetIsTrigger(true);
    auto* relay = go->AddComponent<Orvane::TriggerEvent>();
    relay->TagFilter = {"Player"};
    return relay;
  }

  // The guide as the level prefab holds it: the component, and its line on a child.
  TutorialPath* AddGuide(bool firstRunOnly = true) {
    host::GameObject* go = w.Make("Tutorial", levelObject);
    go->SetActive(false);
    guide = go->AddComponent<TutorialPath>();
    guide->firstRunOnly = firstRunOnly;
    host::GameObject* lineObject = w.Make("Line", go);
    line = lineObject->AddComponent<host::LineRenderer>();
    sharedLook = std::make_shared<host::Material>();
    line->SetSharedMaterial(sharedLook);
    go->SetActive(true);
    guideObject = go;
    w.Frames(1);  // Start: subscribed and waiting
    return guide;
  }

  void DriveTo(const Vector3& p) {
    body->MovePosition(p);
    w.Frames(3, 0.02);
  }
  bool GuideGone() const { return guideObject.Get() == nullptr; }
  // Removes every object, for the next case of a table.
  void Clear() {
    const std::vector<host::GameObject*> roots = w.world.rootObjects();
    for (host::GameObject* go : roots) w.world.Destroy(go);
    w.Frames(1);
  }

  host::test::TempFolder data_;
  host::test::TestWorld w;
  host::PhysicsWorld physics;
  StateGameController* game = nullptr;
  host::GameObject* levelObject = nullptr;
  Level* level = nullptr;
  Orvane::TriggerEvent* factoryRelay = nullptr;
  Orvane::TriggerEvent* stampingRelay = nullptr;
  host::Rigidbody* body = nullptr;
  TutorialPath* guide = nullptr;
  host::Ref<host::GameObject> guideObject;
  host::LineRenderer* line = nullptr;
  std::shared_ptr<host::Material> sharedLook;
};

TEST_F(TutorialPathTest, WaitsForTheLevelStartThenRunsALineFromTheVehicleToTheFactoryOnTheGround) {
  Build();
  AddGuide();
  EXPECT_FALSE(guide->enabled()) << "no per-frame work before the level starts";
  EXPECT_EQ(guide->index, -1);

  Level::OnStarted.Raise();
  EXPECT_EQ(guide->index, 0);
  EXPECT_TRUE(guide->enabled());
  EXPECT_EQ(guide->triggerEvents[0].Get(), factoryRelay);
  EXPECT_EQ(guide->triggerEvents[1].Get(), stampingRelay);
  EXPECT_EQ(guide->lineRenderer.Get(), line);
  w.Frames(1);
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_TRUE(Near(line->GetPosition(0), {3, 0.01f, 4}));
  EXPECT_TRUE(Near(line->GetPosition(1), {10, 0.01f, -5}));

  // The start of the line follows the vehicle.
  DriveTo({0, 0, 0});
  EXPECT_TRUE(Near(line->GetPosition(0), {0, 0.01f, 0}));
}

TEST_F(TutorialPathTest, OnlyTheCurrentWaypointCountsAndTheSecondRemovesTheGuide) {
  Build();
  const std::size_t factoryListeners = factoryRelay->OnTriggerEnteredEvent.Count();
  const std::size_t stampingListeners = stampingRelay->OnTriggerEnteredEvent.Count();
  AddGuide();
  Level::OnStarted.Raise();
  EXPECT_EQ(factoryRelay->OnTriggerEnteredEvent.Count(), factoryListeners + 1);

  // The stamping trigger first: nothing.
  DriveTo(kStampingArea);
  EXPECT_EQ(guide->index, 0);
  EXPECT_TRUE(Near(line->GetPosition(1), {10, 0.01f, -5}));
  DriveTo(kVehicleStart);

  // The factory: the line's end moves to the stamping trigger.
  DriveTo(kFactoryArea);
  EXPECT_EQ(guide->index, 1);
  EXPECT_TRUE(Near(line->GetPosition(1), {-6, 0.01f, 8}));
  EXPECT_EQ(factoryRelay->OnTriggerEnteredEvent.Count(), factoryListeners);
  EXPECT_EQ(stampingRelay->OnTriggerEnteredEvent.Count(), stampingListeners + 1);

  // The factory again: nothing; then the stamping trigger: the guide is gone for good.
  DriveTo(kVehicleStart);
  DriveTo(kFactoryArea);
  EXPECT_EQ(guide->index, 1);
  DriveTo(kStampingArea);
  EXPECT_TRUE(GuideGone());
  EXPECT_EQ(stampingRelay->OnTriggerEnteredEvent.Count(), stampingListeners);
  Level::OnStarted.Raise();  // a later level start reaches no destroyed guide
  EXPECT_EQ(factoryRelay->OnTriggerEnteredEvent.Count(), factoryListeners);
}

TEST_F(TutorialPathTest, TheTextureScrollsTwoLengthsASecondOnTheLinesOwnMaterialAndWrapsAtMinusOne) {
  Build();
  AddGuide();
  Level::OnStarted.Raise();
  w.Frames(1, 0.25);
  EXPECT_FLOAT_EQ(guide->currentTextureOffset.x, -0.5f);
  ASSERT_TRUE(line->HasInstance(0));
  EXPECT_EQ(line->sharedMaterial()->GetTextureOffset(host::Material::kBaseMap), host::Vector2(-0.5f, 0));
  EXPECT_EQ(sharedLook->GetTextureOffset(host::Material::kBaseMap), host::Vector2(0, 0)) << "the shared one stays";
  w.Frames(1, 0.25);
  EXPECT_FLOAT_EQ(guide->currentTextureOffset.x, 0.0f);
  EXPECT_EQ(line->sharedMaterial()->GetTextureOffset(host::Material::kBaseMap), host::Vector2(0, 0));
}

TEST_F(TutorialPathTest, ALevelStartWhileRunningAdvancesOnceMore) {
  Build();
  AddGuide();
  Level::OnStarted.Raise();
  Level::OnStarted.Raise();
  EXPECT_EQ(guide->index, 1);
  w.Frames(1);
  EXPECT_TRUE(Near(line->GetPosition(1), {-6, 0.01f, 8}));
  Level::OnStarted.Raise();
  w.Frames(1);
  EXPECT_TRUE(GuideGone());
}

TEST_F(TutorialPathTest, TheLastQualifyingRelayListedWinsAndOnlyTheseQualify) {
  Build();
  // A second factory whose relay sits two levels below it, a relay under a stamping trigger's
  // object (not on it), an inactive stamping area, and a plain relay.
  host::GameObject* second = w.Make("Second Factory", levelObject);
  second->SetActive(false);
  second->AddComponent<TilesProducerV2>();
  host::GameObject* holder = w.Make("Holder", second);
  Orvane::TriggerEvent* deep = Area(holder, "Deep Area", {20, 2, 20});
  second->SetActive(true);
  Area(&stampingRelay->gameObject(), "Below Trigger", {-6, 1, 20});
  Orvane::TriggerEvent* inactive = Area(levelObject, "Inactive Trigger", {-9, 1, 20});
  inactive->gameObject().AddComponent<StampingTrigger>();
  inactive->gameObject().SetActive(false);
  Area(levelObject, "Plain", {0, 1, -20});
  w.Frames(1);

  Orvane::TriggerEvent* lastFactory = nullptr;
  for (auto* relay : w.world.FindObjectsOfType<Orvane::TriggerEvent>()) {
    if (relay == factoryRelay || relay == deep) lastFactory = relay;
  }
  AddGuide();
  Level::OnStarted.Raise();
  EXPECT_EQ(guide->triggerEvents[0].Get(), lastFactory);
  EXPECT_EQ(guide->triggerEvents[1].Get(), stampingRelay);
}

TEST_F(TutorialPathTest, ALevelWithoutAWaypointLogsOnceAndRemovesTheGuide) {
  struct Case {
    bool factory;
    bool stampingTrigger;
    const char* named;
  };
  for (const Case c : {Case{false, true, "conveyor factory trigger"}, Case{true, false, "stamping trigger"}}) {
    SCOPED_TRACE(c.named);
    Build(c.factory, c.stampingTrigger);
    Orvane::TriggerEvent* left = c.factory ? factoryRelay : stampingRelay;
    const std::size_t before = left->OnTriggerEnteredEvent.Count();
    host::test::LogCapture log;
    AddGuide();
    Level::OnStarted.Raise();
    w.Frames(1);
    EXPECT_TRUE(GuideGone());
    EXPECT_EQ(log.Count(host::LogLevel::Warning, "hud.tutorial_setup"), 1u);
    EXPECT_EQ(log.Count(host::LogLevel::Warning, c.named), 1u);
    EXPECT_EQ(left->OnTriggerEnteredEvent.Count(), before) << "no subscription left behind";
    Level::OnStarted.Raise();
    Clear();
  }
}

// The rule: the guide shows until the player is past it. It removes itself at set-up once a
// level has been won (the reached level is stored, also when level 1 comes round again) or the
// save record holds stamped cells of a zone of the running level (a restart after stamping).
TEST_F(TutorialPathTest, FirstRunOnlyTheGuideRemovesItselfOnceThePlayerIsPastIt) {
  struct Case {
    const char* what;
    int reachedLevel;
    const char* stampedZone;  // a zone with saved cells, or nullptr
    bool done;                // the player is past the guide
    bool firstRunOnly;
  };
  const Case cases[] = {
      {"a fresh start", -1, nullptr, false, true},
      {"level 1 won before", 0, nullptr, true, true},
      {"the last level won, level 1 again", 2, nullptr, true, true},
      {"a restart after stamping", -1, "L1_Zone1", true, true},
      {"cells saved for another level's zone", -1, "L2_Zone1", false, true},
      {"the rule switched off", 0, "L1_Zone1", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build();
    host::GameObject* saverObject = w.Make("Saver");
    saverObject->SetActive(false);
    auto* saver = saverObject->AddComponent<DataSaver>();
    saver->enableSave = false;
    saverObject->SetActive(true);
    if (c.stampedZone != nullptr) saver->SaveStampingZone(c.stampedZone, {4, 0});
    game->playerAchievedLevel.Value(c.reachedLevel);
    const bool shows = !(c.firstRunOnly && c.done);

    host::test::LogCapture log;
    AddGuide(c.firstRunOnly);
    EXPECT_EQ(guide->IsTutorialDone(), c.done);
    Level::OnStarted.Raise();
    w.Frames(1);
    EXPECT_EQ(GuideGone(), !shows);
    if (shows) EXPECT_EQ(guide->index, 0);
    EXPECT_EQ(log.Count(host::LogLevel::Warning), 0u) << "being past the guide is no fault";

    Clear();
  }
}

}  // namespace
