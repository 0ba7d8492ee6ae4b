// The stamping level: its zone sequence with the level events and zone reports, the end with the
// zoom-out and EndLevel, the zone material, resuming with zones saved complete; the bonus level's
// finish line and the Base it hides; the billboard.
#include "game/flow/level.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "common/test_world.h"
#include "flow_fixture.h"
#include "framework/utils/trigger_event.h"
#include "game/flow/base.h"
#include "game/flow/bonus_level.h"
#include "game/persistence/data_saver.h"
#include "game/rig/rig_types.h"
#include "game/rig/stamped_tile.h"
#include "game/rig/stamping_zone.h"
#include "game/vehicle/face_camera.h"
#include "game/vehicle/player_controller.h"
#include "game/vehicle/vehicle_types.h"
#include "host/core/quaternion.h"
#include "host/physics/collider.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/render/camera.h"
#include "host/render/material.h"
#include "host/render/virtual_camera.h"
#include "host/services/analytics_sdk.h"
#include "host/storage/data_folder.h"

namespace {

namespace fs = std::filesystem;
using host::test::LogCapture;
using host::test::Near;

class LevelTypesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterLevelTypes();
    RegisterRigTypes();
    RegisterVehicleTypes();
  }
};
[[maybe_unused]] ::testing::Environment* const kLevelTypes =
    ::testing::AddGlobalTestEnvironment(new LevelTypesEnvironment);

// A level object with its zones and win camera, and one journal of what happens in order: the
// level events, zone enabling, the zone reports the analytics layer received, EndLevel.
class LevelTest : public FlowFixture {
 protected:
  LevelTest() : sdk_(host::AnalyticsSdk::Settings{}) {
    sdk_.Initialize();
    host::AnalyticsSdk::SetCurrent(&sdk_);
    started_ = Level::OnStarted.Subscribe([this] { Note("OnStarted"); });
    zoneFinished_ = Level::OnZoneFinished.Subscribe([this] { Note("OnZoneFinished"); });
    finished_ = Level::OnFinished.Subscribe([this] { Note("OnFinished"); });
  }
  ~LevelTest() override {
    Level::OnStarted.Unsubscribe(started_);
    Level::OnZoneFinished.Unsubscribe(zoneFinished_);
    Level::OnFinished.Unsubscribe(finished_);
  }

  // A level of type L with `zoneCount` cell-less zones ("Zone 0", ...) under it and a win camera
  // at priority 0, still inactive so the test can set fields.
  template <class L = Level>
  L* MakeLevel(int zoneCount) {
    host::GameObject* go = w.Make("Level");
    go->SetActive(false);
    L* level = go->AddComponent<L>();
    for (int i = 0; i < zoneCount; ++i) {
      auto* zone = w.Make<StampingZone>("Zone " + std::to_string(i), go);
      zone->tileMaterial = std::make_shared<host::Material>();
      zone->maxIndicatorsCount = 0;
      zone->OnEnabled.Subscribe([this, i] { Note("enable " + std::to_string(i)); });
      level->stampingZones.emplace_back(zone);
      zones.push_back(zone);
    }
    winCam = w.Make<host::VirtualCamera>("Win Cam", go);
    winCam->priority = 0;
    level->winCam = winCam;
    level->LevelEnded.Subscribe([this](LevelController*) { Note("EndLevel"); });
    return level;
  }

  // Appends the zone reports that arrived since the last note, then `what`.
  void Note(const std::string& what) {
    const auto events = sdk_.RecentEvents();
    for (; seen_ < events.size(); ++seen_) {
      const auto* p = std::get_if<host::ProgressionEvent>(&events[seen_].payload);
      if (p == nullptr || p->progression.size() != 2) continue;
      const bool start = p->status == host::AnalyticsProgressionStatus::Start;
      journal.push_back((start ? "started " : "completed ") + p->progression[0] + " " + p->progression[1]);
    }
    if (!what.empty()) journal.push_back(what);
  }
  std::vector<std::string> Take() {
    Note("");
    std::vector<std::string> out;
    out.swap(journal);
    return out;
  }

  host::AnalyticsSdk sdk_;
  std::vector<StampingZone*> zones;
  host::VirtualCamera* winCam = nullptr;
  std::vector<std::string> journal;

 private:
  std::size_t seen_ = 0;
  host::EventToken started_ = 0, zoneFinished_ = 0, finished_ = 0;
};

using Journal = std::vector<std::string>;

TEST_F(LevelTest, FirstZoneStartsATenthOfASecondAfterTheFirstFrame) {
  Level* level = MakeLevel(1);
  level->gameObject().SetActive(true);
  EXPECT_EQ(Level::Instance(), level);
  EXPECT_FALSE(Level::IsBonusLevel());
  w.Frames(1);
  w.Seconds(Level::kFirstZoneDelay - 0.03);
  EXPECT_EQ(Take(), Journal{});
  EXPECT_EQ(level->index, -1);
  w.Seconds(0.04);
  EXPECT_EQ(Take(), (Journal{"OnStarted", "enable 0", "started Level0 Zone0", "OnZoneFinished"}));
  EXPECT_EQ(level->index, 0);
  EXPECT_EQ(level->GetZoneMaterial(), zones[0]->tileMaterial);
}

TEST_F(LevelTest, ThreeZonesRunInOrderAndTheLevelEndsASecondAfterTheLast) {
  Level* level = MakeLevel(3);
  level->gameObject().SetActive(true);
  w.Seconds(0.2);
  EXPECT_EQ(Take(), (Journal{"OnStarted", "enable 0", "started Level0 Zone0", "OnZoneFinished"}));

  zones[0]->OnFinished.Raise();
  EXPECT_EQ(Take(), (Journal{"completed Level0 Zone0", "enable 1", "started Level0 Zone1", "OnZoneFinished"}));
  EXPECT_EQ(level->GetZoneMaterial(), zones[1]->tileMaterial);
  zones[1]->OnFinished.Raise();
  EXPECT_EQ(Take(), (Journal{"completed Level0 Zone1", "enable 2", "started Level0 Zone2", "OnZoneFinished"}));
  EXPECT_EQ(winCam->priority, 0);
  zones[2]->OnFinished.Raise();
  EXPECT_EQ(Take(), (Journal{"completed Level0 Zone2", "OnFinished"}));
  EXPECT_EQ(level->index, 3);
  EXPECT_EQ(winCam->priority, 1);

  w.Seconds(Level::kEndDelay - 0.05);
  EXPECT_EQ(Take(), Journal{});
  w.Seconds(0.1);
  EXPECT_EQ(Take(), Journal{"EndLevel"});

  // A zone reporting again after the end neither finishes nor ends the level a second time.
  LogCapture log;
  zones[0]->OnFinished.Raise();
  w.Seconds(1.5);
  EXPECT_EQ(Take(), Journal{});
  EXPECT_EQ(level->index, 3);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "after the level's end"), 1u);
}

TEST_F(LevelTest, WithoutZoomOutTheCamerasStayButTheLevelStillEnds) {
  Level* level = MakeLevel(1);
  level->zoomOutWhenFinished = false;
  level->gameObject().SetActive(true);
  w.Seconds(0.2);
  zones[0]->OnFinished.Raise();
  EXPECT_EQ(Take(), (Journal{"OnStarted", "enable 0", "started Level0 Zone0", "OnZoneFinished",
                             "completed Level0 Zone0", "OnFinished"}));
  EXPECT_EQ(winCam->priority, 0);
  w.Seconds(1.1);
  EXPECT_EQ(Take(), Journal{"EndLevel"});
  EXPECT_TRUE(level->IsVictory());
}

TEST_F(LevelTest, ALevelWithoutZonesStartsFinishesAndEnds) {
  Level* level = MakeLevel(0);
  level->gameObject().SetActive(true);
  w.Seconds(0.2);
  EXPECT_EQ(Take(), (Journal{"OnStarted", "OnFinished"}));
  EXPECT_EQ(winCam->priority, 1);
  EXPECT_EQ(level->index, 0);
  w.Seconds(1.0);
  EXPECT_EQ(Take(), Journal{"EndLevel"});
}

// The outcome is announced on the level itself just before OnFinished, whose followers (the save
// record) forget the level's cells: whoever stores the win hears of it first.
TEST_F(LevelTest, LevelCompletedComesOnceJustBeforeOnFinished) {
  Level* level = MakeLevel(1);
  int completed = 0;
  level->LevelCompleted.Subscribe([&](LevelController* l) {
    EXPECT_EQ(l, level);
    ++completed;
    Note("LevelCompleted");
  });
  level->gameObject().SetActive(true);
  w.Seconds(0.2);
  Take();
  zones[0]->OnFinished.Raise();
  EXPECT_EQ(Take(), (Journal{"completed Level0 Zone0", "LevelCompleted", "OnFinished"}));
  w.Seconds(Level::kEndDelay + 0.1);
  EXPECT_EQ(Take(), Journal{"EndLevel"});
  EXPECT_EQ(completed, 1);
}

TEST_F(LevelTest, ZoneMaterialOutsideTheSequenceIsAnErrorAndNull) {
  Level* level = MakeLevel(1);
  level->gameObject().SetActive(true);
  LogCapture log;
  EXPECT_EQ(level->GetZoneMaterial(), nullptr);  // before the first zone
  w.Seconds(0.2);
  EXPECT_NE(level->GetZoneMaterial(), nullptr);
  zones[0]->OnFinished.Raise();
  EXPECT_EQ(level->GetZoneMaterial(), nullptr);  // after the last
  EXPECT_EQ(log.Count(host::LogLevel::Error, "level.no_zone"), 2u);
}

TEST_F(LevelTest, ADestroyedLevelNoLongerFollowsAZoneThatOutlivesIt) {
  Level* level = MakeLevel(1);
  StampingZone* outside = w.Make<StampingZone>("Outside");
  level->stampingZones.emplace_back(outside);
  level->gameObject().SetActive(true);
  w.Seconds(0.2);
  Take();
  w.world.Destroy(&level->gameObject());
  w.Frames(1);
  outside->OnFinished.Raise();
  EXPECT_EQ(Take(), Journal{});
}

// A resumed level: the save record holds every cell of the first zone, which therefore finishes
// during its restoration at 0.05 s and advances the sequence before the level's own first step.
TEST_F(LevelTest, AZoneSavedCompleteIsPassedBeforeTheFirstAdvance) {
  static int run = 0;
  const fs::path dataDir =
      fs::temp_directory_path() / ("level-test-" + std::to_string(::getpid()) + "-" + std::to_string(run++));
  fs::create_directories(dataDir);
  host::DataFolder::Set(dataDir);
  host::GameObject* saverGo = w.Make("Saver");
  saverGo->SetActive(false);
  DataSaver* saver = saverGo->AddComponent<DataSaver>();
  saver->enableSave = false;
  saverGo->SetActive(true);
  saver->SaveStampingZone("Zone 0", SavedData::IndexList{1, 0});

  Level* level = MakeLevel(2);
  for (StampingZone* zone : zones) {
    for (int c = 0; c < 2; ++c)
      w.Make<StampedTile>(zone->gameObject().name() + " Cell " + std::to_string(c), &zone->gameObject());
  }
  level->gameObject().SetActive(true);
  w.Frames(1);
  w.Seconds(StampingZone::kPreStampDelay - 0.02);
  EXPECT_EQ(Take(), Journal{});
  w.Seconds(0.03);  // the restoration: zone 0 finishes
  EXPECT_EQ(Take(), (Journal{"OnStarted", "enable 0", "started Level0 Zone0", "OnZoneFinished"}));
  EXPECT_EQ(level->index, 0);
  w.Seconds(Level::kFirstZoneDelay - StampingZone::kPreStampDelay);  // the level's own first advance
  EXPECT_EQ(Take(), (Journal{"completed Level0 Zone0", "enable 1", "started Level0 Zone1", "OnZoneFinished"}));
  EXPECT_EQ(level->index, 1);
  EXPECT_EQ(level->GetZoneMaterial(), zones[1]->tileMaterial);

  w.world.Destroy(&level->gameObject());
  w.world.Destroy(saverGo);
  w.Frames(1);
  host::DataFolder::Set({});
  std::error_code ec;
  fs::remove_all(dataDir, ec);
}

// The bonus level in a physics world: Base, the finish line (disabled at design time) 10 units
// ahead, and the vehicle at the origin, where the level start puts it.
class BonusLevelTest : public LevelTest {
 protected:
  BonusLevelTest() { physics.Attach(w.world); }
  // The physics world goes first here (the test world is the base's): the bodies leave before it.
  ~BonusLevelTest() override {
    const std::vector<host::GameObject*> roots = w.world.rootObjects();
    for (host::GameObject* go : roots) w.world.Destroy(go);
    w.Frames(1);
    physics.Detach();
  }

  BonusLevel* Build() {
    base = w.Make<Base>("Base");
    host::GameObject* go = w.Make("Finish");
    go->transform().SetPosition(kLine);
    finishCollider = go->AddComponent<host::BoxCollider>();
    finishCollider->SetIsTrigger(true);
    finishCollider->SetEnabled(false);
    finish = go->AddComponent<Orvane::TriggerEvent>();
    finish->TagFilter = {"Player"};

    host::GameObject* v = w.Make("Vehicle");
    v->SetActive(false);
    v->SetTag("Player");
    vehicleCollider = v->AddComponent<host::BoxCollider>();
    body = v->AddComponent<host::Rigidbody>();
    body->SetUseGravity(false);
    controller = v->AddComponent<PlayerController>();
    v->SetActive(true);

    auto* level = MakeLevel<BonusLevel>(1);
    level->finishTrigger = finish;
    level->gameObject().SetActive(true);
    return level;
  }

  static constexpr host::Vector3 kLine{0.0f, 0.0f, 10.0f};
  host::PhysicsWorld physics;
  Base* base = nullptr;
  host::BoxCollider* finishCollider = nullptr;
  Orvane::TriggerEvent* finish = nullptr;
  host::BoxCollider* vehicleCollider = nullptr;
  host::Rigidbody* body = nullptr;
  PlayerController* controller = nullptr;
};

TEST_F(BonusLevelTest, TheFinishLineReactsAfterATenthOfASecondOnceAndEndsTheLevelASecondLater) {
  BonusLevel* level = Build();
  EXPECT_TRUE(Level::IsBonusLevel());
  EXPECT_FALSE(base->gameObject().activeSelf());
  w.Seconds(BonusLevel::kTriggerDelay - 0.02);
  EXPECT_FALSE(finishCollider->enabled());
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "OnFinished"), 0);
  EXPECT_TRUE(controller->enabled());

  w.Seconds(0.1);
  EXPECT_TRUE(finishCollider->enabled());
  EXPECT_EQ(Take(), (Journal{"OnStarted", "enable 0", "started Level0 Zone0", "OnZoneFinished"}));
  EXPECT_TRUE(controller->enabled());

  // The vehicle reaches the line: OnFinished at once, the vehicle parked where it is.
  body->MovePosition(kLine);
  w.Seconds(0.05);
  EXPECT_EQ(Take(), Journal{"OnFinished"});
  EXPECT_FALSE(controller->enabled());
  EXPECT_TRUE(body->isKinematic());

  // It acts once: another entry changes nothing.
  finish->OnTriggerEnter(*vehicleCollider);
  EXPECT_EQ(Take(), Journal{});
  w.Seconds(Level::kEndDelay - 0.15);
  EXPECT_EQ(Take(), Journal{});
  w.Seconds(0.15);
  EXPECT_EQ(Take(), Journal{"EndLevel"});
  EXPECT_EQ(level->index, 0);  // no zoom-out and no zone report on this path
  EXPECT_EQ(winCam->priority, 0);
}

TEST_F(BonusLevelTest, ABonusLevelWhoseZonesFinishFirstFinishesOnceAtTheLine) {
  Build();
  w.Seconds(0.2);
  Take();
  zones[0]->OnFinished.Raise();  // the last zone: the level finishes and ends a second later
  EXPECT_EQ(Take(), (Journal{"completed Level0 Zone0", "OnFinished"}));

  // Crossing the line afterwards parks the vehicle but neither finishes nor ends the level again.
  LogCapture log;
  body->MovePosition(kLine);
  w.Seconds(0.05);
  EXPECT_FALSE(controller->enabled());
  w.Seconds(Level::kEndDelay + 0.5);
  EXPECT_EQ(Take(), Journal{"EndLevel"});
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "finished already"), 1u);
}

TEST_F(BonusLevelTest, TheFinishLineRaisesLevelCompletedBeforeOnFinished) {
  BonusLevel* level = Build();
  level->LevelCompleted.Subscribe([this](LevelController*) { Note("LevelCompleted"); });
  w.Seconds(0.2);
  Take();
  body->MovePosition(kLine);
  w.Seconds(0.05);
  EXPECT_EQ(Take(), (Journal{"LevelCompleted", "OnFinished"}));
}

TEST_F(BonusLevelTest, BaseIsHiddenWhileABonusLevelExistsAndShownAfter) {
  BonusLevel* first = Build();
  EXPECT_FALSE(base->gameObject().activeSelf());

  // A level switch: the next bonus level is created before the previous one is destroyed.
  host::GameObject* nextGo = w.Make("Next");
  nextGo->AddComponent<BonusLevel>();
  w.world.Destroy(&first->gameObject());
  w.Frames(1);
  EXPECT_FALSE(base->gameObject().activeSelf());

  w.world.Destroy(nextGo);
  w.Frames(1);
  EXPECT_TRUE(base->gameObject().activeSelf());
}

TEST_F(LevelTest, FaceCameraTakesTheMainCameraOrientationAfterTheFrame) {
  host::GameObject* camGo = w.Make("Main Camera");
  camGo->SetTag(host::Camera::kMainCameraTag);
  camGo->AddComponent<host::Camera>();
  camGo->transform().SetPositionAndRotation(host::Vector3{0.0f, 10.0f, -5.0f},
                                            host::Quaternion::Euler(60.0f, 20.0f, 0.0f));
  auto* label = w.Make<FaceCamera>("Label");
  label->transform().SetPosition(host::Vector3{3.0f, 1.0f, 2.0f});
  w.Frames(1);
  ASSERT_EQ(label->mainCameraTransform(), &camGo->transform());
  EXPECT_TRUE(Near(label->transform().forward(), camGo->transform().forward()));
  EXPECT_TRUE(Near(label->transform().up(), camGo->transform().up()));

  camGo->transform().SetRotation(host::Quaternion::Euler(10.0f, -45.0f, 30.0f));
  w.Frames(1);
  EXPECT_TRUE(Near(label->transform().forward(), camGo->transform().forward()));
  EXPECT_TRUE(Near(label->transform().up(), camGo->transform().up()));
  EXPECT_TRUE(Near(label->transform().position(), host::Vector3{3.0f, 1.0f, 2.0f}));
}

}  // namespace
