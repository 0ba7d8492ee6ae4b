// Off-screen indicators: the arrow's placement (inside test at the screen edge, the circle and its
// direction, jump then glide, degenerate frames), the tile-hint pool fed by a real stamping zone,
// the factory arrow after an empty magazine and the station arrow, through the headless world with
// a main camera looking straight down (world +x is screen right, world +z screen up).
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "common/test_world.h"
#include "framework/utils/trigger_event.h"
#include "game/economy/income_ui.h"
#include "game/economy/upgrade_button.h"
#include "game/flow/level.h"
#include "game/hud/indicator.h"
#include "game/hud/station_indicator_ui.h"
#include "game/hud/tile_indicators_ui.h"
#include "game/hud/tiles_producer_indicator_ui.h"
#include "game/rig/stamped_tile.h"
#include "game/rig/stamping_zone.h"
#include "game/rig/tile.h"
#include "game/rig/tiles_storage.h"
#include "game/supply/tiles_producer_v2.h"
#include "host/render/camera.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"

namespace {

using host::Vector3;
using host::test::Near;

constexpr float kRadiusFraction = 0.5f;  // of half the 720-pixel width: 180 pixels
constexpr float kRadius = 180.0f;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class Indicators : public ::testing::Test {
 protected:
  Indicators() {
    host::GameObject* camGo = w.Make("Main Camera");
    camGo->SetTag(host::Camera::kMainCameraTag);
    camGo->transform().SetPosition(Vector3{0.0f, 20.0f, 0.0f});
    camGo->transform().SetRotation(host::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    camera = camGo->AddComponent<host::Camera>();

    vehicle = w.Make("Vehicle");
    vehicle->SetActive(false);
    storage = vehicle->AddComponent<TilesStorage>();
    storage->maxCapacity = 0;
    vehicle->SetActive(true);

    layer = w.Make("Indicators");
    layer->transform().SetPosition(kCentre);
  }

  // An arrow laid out like the content's: Indicator on the root, a Pivot with a RectTransform and
  // the Icon image under it. A template when `asTemplate`, otherwise live under `parent`.
  Indicator* MakeArrow(const std::string& name, host::GameObject* parent, bool asTemplate = false) {
    host::GameObject* root = asTemplate ? w.Template(name) : w.Make(name, parent);
    host::GameObject* pivot = asTemplate ? w.Template("Pivot", root) : w.Make("Pivot", root);
    host::GameObject* icon = asTemplate ? w.Template("Icon", pivot) : w.Make("Icon", pivot);
    icon->AddComponent<host::RectTransform>();
    auto* indicator = root->AddComponent<Indicator>();
    indicator->pivot = pivot->AddComponent<host::RectTransform>();
    indicator->icon = icon->AddComponent<host::Image>();
    indicator->clampedMagnitudePercentage = kRadiusFraction;
    return indicator;
  }

  // A live arrow under the layer, aimed from the vehicle at `target`, after its first frame.
  Indicator* LiveArrow(host::GameObject* target) {
    Indicator* arrow = MakeArrow("Arrow", layer);
    arrow->SetPlayer(&vehicle->transform());
    arrow->SetTarget(&target->transform());
    w.Frames(1);
    return arrow;
  }

  host::GameObject* Target(const std::string& name, Vector3 position) {
    host::GameObject* t = w.Make(name);
    t->transform().SetPosition(position);
    return t;
  }

  // The arrow's offset from the circle's centre, pixels.
  Vector3 Offset(const Indicator& arrow) const { return arrow.transform().position() - layer->transform().position(); }

  static constexpr Vector3 kCentre{360.0f, 640.0f, 0.0f};

  host::test::TestWorld w;
  host::Camera* camera = nullptr;
  host::GameObject* vehicle = nullptr;
  TilesStorage* storage = nullptr;
  host::GameObject* layer = nullptr;
};

TEST_F(Indicators, RadiusIsAFractionOfHalfTheScreenWidthAndTheIconStartsHidden) {
  Indicator* arrow = MakeArrow("Arrow", layer);
  arrow->icon->SetEnabled(true);
  w.Frames(1);
  EXPECT_FLOAT_EQ(arrow->clampedMagnitude, kRadius);
  EXPECT_FALSE(arrow->IsShown());
  EXPECT_TRUE(arrow->rectTransform.Get() == nullptr);  // the test's arrow root has none
}

// The inside test is strict: a target whose distance from the centre is exactly half the screen
// counts as off screen, one float step closer as on screen. The centre is moved (the test measures
// from the parent) until the product is exact.
TEST_F(Indicators, ATargetExactlyOnTheScreenEdgeCountsAsOffScreen) {
  host::GameObject* target = Target("Target", Vector3{1.0f, 0.0f, 2.0f});
  Indicator* arrow = LiveArrow(target);
  const Vector3 s = camera->WorldToScreenPoint(target->transform().position());
  struct Case {
    const char* name;
    bool alongX;
  };
  for (const Case& c : {Case{"x edge", true}, Case{"y edge", false}}) {
    SCOPED_TRACE(c.name);
    const float half = c.alongX ? 360.0f : 640.0f;
    const float sc = c.alongX ? s.x : s.y;
    float centre = sc - half;
    while (std::fabs(sc - centre) * 2.0f < half * 2.0f) centre = std::nextafter(centre, -1e9f);
    while (std::fabs(sc - centre) * 2.0f > half * 2.0f) centre = std::nextafter(centre, 1e9f);
    ASSERT_EQ(std::fabs(sc - centre) * 2.0f, half * 2.0f);
    const auto place = [&](float at) {
      Vector3 p{s.x, s.y, 0.0f};  // the other axis well inside
      (c.alongX ? p.x : p.y) = at;
      layer->transform().SetPosition(p);
      w.Frames(1);
    };
    place(centre);
    EXPECT_TRUE(arrow->IsShown());
    float inward = centre;  // the nearest centre that puts the target strictly inside
    while (std::fabs(sc - inward) * 2.0f >= half * 2.0f) inward = std::nextafter(inward, sc);
    place(inward);
    EXPECT_FALSE(arrow->IsShown());
  }
}

TEST_F(Indicators, TheArrowSitsOnTheCircleTurnedTowardsTheTarget) {
  struct Case {
    Vector3 target;     // world, on the ground
    Vector3 direction;  // expected on screen
  };
  for (const Case& c : {Case{{40, 0, 0}, {1, 0, 0}}, Case{{-40, 0, 0}, {-1, 0, 0}}, Case{{0, 0, 60}, {0, 1, 0}},
                        Case{{0, 0, -60}, {0, -1, 0}}, Case{{30, 0, 30}, {0.70710677f, 0.70710677f, 0}}}) {
    SCOPED_TRACE(testing::Message() << "target " << c.target.x << ", " << c.target.z);
    Indicator* arrow = LiveArrow(Target("Target", c.target));
    w.Frames(1);
    ASSERT_TRUE(arrow->IsShown());
    EXPECT_TRUE(Near(Offset(*arrow), c.direction * kRadius, 0.05f));
    const host::Transform& pivot = arrow->pivot->transform();
    EXPECT_TRUE(Near(pivot.forward(), c.direction, 1e-4f));
    EXPECT_TRUE(Near(pivot.up(), Vector3{0, 0, -1}, 1e-4f));
    w.world.Destroy(&arrow->gameObject());
  }
}

TEST_F(Indicators, AnArrowJumpsOntoTheCircleWhenItAppearsThenGlides) {
  host::GameObject* target = Target("Target", Vector3{40.0f, 0.0f, 0.0f});
  Indicator* arrow = LiveArrow(target);
  EXPECT_TRUE(arrow->IsShown());
  EXPECT_EQ(Offset(*arrow), (Vector3{kRadius, 0.0f, 0.0f}));  // the first placement is exact

  // The target swings to the top: the arrow glides there over about 0.1 s instead of jumping.
  target->transform().SetPosition(Vector3{0.0f, 0.0f, 60.0f});
  const Vector3 goal{0.0f, kRadius, 0.0f};
  const float before = (Offset(*arrow) - goal).Magnitude();
  w.Frames(1);
  const float after = (Offset(*arrow) - goal).Magnitude();
  EXPECT_LT(after, before);
  EXPECT_GT(after, 0.5f * before);  // one frame of 1/64 s covers only a few percent of the way
  w.Seconds(0.5);
  EXPECT_TRUE(Near(Offset(*arrow), goal, 0.5f));

  // Hidden (on screen) and off screen again elsewhere: a fresh jump, not a glide from the old place.
  target->transform().SetPosition(Vector3{1.0f, 0.0f, 1.0f});
  w.Frames(1);
  EXPECT_FALSE(arrow->IsShown());
  target->transform().SetPosition(Vector3{-40.0f, 0.0f, 0.0f});
  w.Frames(1);
  EXPECT_TRUE(arrow->IsShown());
  EXPECT_TRUE(Near(Offset(*arrow), Vector3{-kRadius, 0.0f, 0.0f}, 0.01f));
}

TEST_F(Indicators, DegenerateFramesLeaveTheArrowFiniteAndQuiet) {
  host::test::LogCapture log;
  // The vehicle far off screen, exactly on its target: no direction to show.
  vehicle->transform().SetPosition(Vector3{50.0f, 0.0f, 0.0f});
  host::GameObject* target = Target("Target", Vector3{50.0f, 0.0f, 0.0f});
  Indicator* arrow = LiveArrow(target);
  w.Frames(10);
  EXPECT_FALSE(arrow->IsShown());
  EXPECT_TRUE(Finite(arrow->transform().position()));
  EXPECT_TRUE(Finite(arrow->pivot->transform().rotation() * Vector3::Forward()));

  // A target in the camera's own plane projects to no finite point.
  vehicle->transform().SetPosition(Vector3::Zero());
  target->transform().SetPosition(Vector3{5.0f, 20.0f, 0.0f});
  w.Frames(3);
  EXPECT_TRUE(Finite(arrow->transform().position()));

  // No main camera: the arrow stays put, and says so once, not every frame.
  target->transform().SetPosition(Vector3{40.0f, 0.0f, 0.0f});
  w.Frames(1);
  ASSERT_TRUE(arrow->IsShown());
  const Vector3 at = arrow->transform().position();
  camera->SetEnabled(false);
  w.Frames(20);
  EXPECT_EQ(arrow->transform().position(), at);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "hud.indicator_no_camera"), 1u);
  EXPECT_EQ(log.Count(host::LogLevel::Warning), 1u);

  // A target that dies hides the arrow rather than leaving it pointing at nothing.
  camera->SetEnabled(true);
  w.world.Destroy(target);
  w.Frames(2);
  EXPECT_FALSE(arrow->IsShown());
  EXPECT_EQ(arrow->target.Get(), nullptr);
}

TEST_F(Indicators, SettingATargetShowsNothingUntilThePlacementStepAndRemovingHides) {
  Indicator* arrow = MakeArrow("Arrow", layer);
  arrow->SetPlayer(&vehicle->transform());
  w.Frames(1);
  host::GameObject* target = Target("Target", Vector3{40.0f, 0.0f, 0.0f});
  arrow->SetTarget(&target->transform());
  EXPECT_FALSE(arrow->IsShown());
  w.Frames(1);
  EXPECT_TRUE(arrow->IsShown());
  arrow->RemoveTarget();
  EXPECT_FALSE(arrow->IsShown());
  const Vector3 at = arrow->transform().position();
  w.Frames(3);  // idle: keeps its place and stays hidden
  EXPECT_FALSE(arrow->IsShown());
  EXPECT_EQ(arrow->transform().position(), at);
}

// --- the tile-hint pool -------------------------------------------------------------------------

class TilePool : public Indicators {
 protected:
  TileIndicatorsUI* MakePool(int count) {
    host::GameObject* go = w.Make("Tile Hints", layer);
    go->SetActive(false);
    auto* pool = go->AddComponent<TileIndicatorsUI>();
    pool->indicatorPrefab = MakeArrow("Arrow Template", nullptr, true);
    pool->maxIndicatorsCount = count;
    pool->player = &vehicle->transform();
    go->SetActive(true);
    w.Frames(1);
    return pool;
  }
  std::vector<host::Transform*> Targets(const TileIndicatorsUI& pool) const {
    std::vector<host::Transform*> out;
    for (const host::Ref<Indicator>& i : pool.indicators()) out.push_back(i->target.Get());
    return out;
  }
  std::vector<host::Transform*> Spots(int count) {
    std::vector<host::Transform*> out;
    for (int i = 0; i < count; ++i) {
      out.push_back(
          &Target("Spot " + std::to_string(i), Vector3{40.0f, 0.0f, 10.0f * static_cast<float>(i)})->transform());
    }
    return out;
  }
};

TEST_F(TilePool, APoolOfTwoPointsAtTheFirstTwoHintsAndIdlesTheRest) {
  TileIndicatorsUI* pool = MakePool(2);
  ASSERT_EQ(TileIndicatorsUI::Instance(), pool);
  ASSERT_EQ(pool->indicators().size(), 2u);
  for (const host::Ref<Indicator>& i : pool->indicators()) {
    EXPECT_EQ(&i->transform().parent()->gameObject(), &pool->gameObject());
    EXPECT_EQ(i->player.Get(), &vehicle->transform());
  }
  storage->currentTilesCount = 5;
  w.Frames(1);
  const std::vector<host::Transform*> spots = Spots(4);
  pool->AddTilesToIndicate(spots);
  EXPECT_EQ(Targets(*pool), (std::vector<host::Transform*>{spots[0], spots[1]}));
  w.Frames(1);
  EXPECT_TRUE(pool->indicators()[1]->IsShown());

  pool->AddTilesToIndicate(std::vector<host::Transform*>{spots[2]});
  EXPECT_EQ(Targets(*pool), (std::vector<host::Transform*>{spots[2], nullptr}));
  EXPECT_FALSE(pool->indicators()[1]->IsShown());
}

TEST_F(TilePool, AnEmptyMagazineIdlesEveryArrowAndIgnoresHints) {
  TileIndicatorsUI* pool = MakePool(3);
  const std::vector<host::Transform*> spots = Spots(3);
  pool->AddTilesToIndicate(spots);  // the magazine is empty
  EXPECT_EQ(Targets(*pool), (std::vector<host::Transform*>(3, nullptr)));

  storage->currentTilesCount = 2;
  w.Frames(1);
  pool->AddTilesToIndicate(spots);
  EXPECT_EQ(Targets(*pool), spots);
  storage->currentTilesCount = 0;  // the watch routine notices on the next frame
  w.Frames(1);
  EXPECT_EQ(Targets(*pool), (std::vector<host::Transform*>(3, nullptr)));
  for (const host::Ref<Indicator>& i : pool->indicators()) EXPECT_FALSE(i->IsShown());
}

TEST_F(TilePool, ThePoolSizeIsBoundedWhereItIsRead) {
  host::test::LogCapture log;
  TileIndicatorsUI* pool = MakePool(1'000'000);
  EXPECT_EQ(pool->maxIndicatorsCount, TileIndicatorsUI::kMaxIndicators);
  EXPECT_EQ(pool->indicators().size(), static_cast<std::size_t>(TileIndicatorsUI::kMaxIndicators));
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "hud.indicator_count"), 1u);
  w.world.Destroy(&pool->gameObject());
  w.Frames(1);
  EXPECT_EQ(MakePool(-3)->indicators().size(), 0u);
}

// A real zone feeds the pool: the first hints 4 s after Enable, then once a second, each
// stepsToNextIndicator-th unstamped cell, the step fixed from the full cell count.
class ZoneFeed : public TilePool {
 protected:
  StampingZone* MakeZone(int count, int maxIndicators) {
    host::GameObject* go = w.Make("Zone");
    go->SetActive(false);
    auto* zone = go->AddComponent<StampingZone>();
    zone->maxIndicatorsCount = maxIndicators;
    for (int i = 0; i < count; ++i) {
      host::GameObject* c = w.Make("Cell " + std::to_string(i), go);
      c->transform().SetLocalPosition(Vector3{40.0f + static_cast<float>(i), 0.0f, 0.0f});
      c->AddComponent<Tile>();
      cells.push_back(c->AddComponent<StampedTile>());
    }
    go->SetActive(true);
    w.Frames(2);
    return zone;
  }
  std::vector<host::Transform*> CellNodes(std::initializer_list<int> indexes) const {
    std::vector<host::Transform*> out;
    for (int i : indexes) out.push_back(&cells[static_cast<std::size_t>(i)]->transform());
    return out;
  }
  std::vector<StampedTile*> cells;
};

TEST_F(ZoneFeed, AHundredCellsOverFourArrowsThenSixtyLeft) {
  TileIndicatorsUI* pool = MakePool(4);
  StampingZone* zone = MakeZone(100, 4);
  storage->currentTilesCount = 10;
  const std::size_t objects = w.world.objectCount();

  zone->Enable();
  w.Seconds(4.0 - 2 * host::test::TestWorld::kFrame);
  EXPECT_EQ(Targets(*pool), (std::vector<host::Transform*>(4, nullptr)));  // 3 s + 1 s: not yet
  w.Frames(2);
  EXPECT_EQ(Targets(*pool), CellNodes({0, 25, 50, 75}));

  for (int i = 0; i < 40; ++i) cells[static_cast<std::size_t>(i)]->PreStamped();
  w.Seconds(1.0);
  std::vector<host::Transform*> expected = CellNodes({40, 65, 90});
  expected.push_back(nullptr);
  EXPECT_EQ(Targets(*pool), expected);

  // The magazine runs dry and refills: the arrows idle, then the next hint brings them back.
  storage->currentTilesCount = 0;
  w.Frames(1);
  EXPECT_EQ(Targets(*pool), (std::vector<host::Transform*>(4, nullptr)));
  storage->currentTilesCount = 3;
  w.Seconds(1.0);
  EXPECT_EQ(Targets(*pool)[0], CellNodes({40})[0]);

  // Made once: nothing was cloned or destroyed along the way.
  EXPECT_EQ(w.world.objectCount(), objects);
}

TEST_F(ZoneFeed, MoreIndicatorsThanCellsStepsByOne) {
  TileIndicatorsUI* pool = MakePool(4);
  StampingZone* zone = MakeZone(3, 5);
  EXPECT_EQ(zone->stepsToNextIndicator(), 1);
  storage->currentTilesCount = 1;
  zone->Enable();
  w.Seconds(4.1);
  std::vector<host::Transform*> expected = CellNodes({0, 1, 2});
  expected.push_back(nullptr);
  EXPECT_EQ(Targets(*pool), expected);
}

TEST_F(ZoneFeed, AZoneWithoutAPoolSendsToNobody) {
  StampingZone* zone = MakeZone(4, 2);
  zone->Enable();
  w.Seconds(5.0);  // no instance: the hint step does nothing, and nothing breaks
  EXPECT_EQ(TileIndicatorsUI::Instance(), nullptr);
}

// --- the factory arrow --------------------------------------------------------------------------

class FactoryArrow : public Indicators {
 protected:
  FactoryArrow() {
    factory = w.Make("Factory Trigger");
    factory->transform().SetPosition(Vector3{-40.0f, 0.0f, 0.0f});
    trigger = factory->AddComponent<Orvane::TriggerEvent>();
  }
  TilesProducerIndicatorUI* MakeFeeder(bool findInLevel) {
    host::GameObject* go = w.Make("Factory Hint", layer);
    go->SetActive(false);
    auto* feeder = go->AddComponent<TilesProducerIndicatorUI>();
    feeder->indicator = MakeArrow("Factory Arrow", layer);
    feeder->player = &vehicle->transform();
    if (!findInLevel) feeder->tilesProducerTrigger = trigger;
    feeder->findTriggerInLevel = findInLevel;
    go->SetActive(true);
    return feeder;
  }
  host::GameObject* factory = nullptr;
  Orvane::TriggerEvent* trigger = nullptr;
};

TEST_F(FactoryArrow, ShownTwoSecondsAfterTheMagazineEmptiesAndDroppedTheFrameTilesArrive) {
  storage->currentTilesCount = 4;
  TilesProducerIndicatorUI* feeder = MakeFeeder(false);
  Indicator* arrow = feeder->indicator.Get();
  w.Seconds(3.0);
  EXPECT_EQ(arrow->target.Get(), nullptr);  // holding tiles: no arrow

  storage->currentTilesCount = 0;
  w.Frames(1);  // the routine sees the empty magazine here and starts its 2 s
  w.Seconds(2.0 - 2 * host::test::TestWorld::kFrame);
  EXPECT_EQ(arrow->target.Get(), nullptr);
  w.Frames(2);
  EXPECT_EQ(arrow->target.Get(), &factory->transform());
  w.Frames(1);
  EXPECT_TRUE(arrow->IsShown());
  EXPECT_TRUE(Near(Offset(*arrow), Vector3{-kRadius, 0.0f, 0.0f}, 0.01f));

  storage->currentTilesCount = 1;  // a tile arrives: gone in that same frame
  w.Frames(1);
  EXPECT_EQ(arrow->target.Get(), nullptr);
  EXPECT_FALSE(arrow->IsShown());
}

TEST_F(FactoryArrow, SetAfterTheWaitEvenIfTilesCameMeanwhileThenDroppedNextFrame) {
  storage->currentTilesCount = 0;
  TilesProducerIndicatorUI* feeder = MakeFeeder(false);
  Indicator* arrow = feeder->indicator.Get();
  w.Seconds(1.0);  // the first frame sees the empty magazine and starts the 2 s
  storage->currentTilesCount = 2;
  w.Seconds(1.0);
  EXPECT_FALSE(feeder->pointing());
  w.Frames(1);
  EXPECT_TRUE(feeder->pointing());
  EXPECT_EQ(arrow->target.Get(), &factory->transform());
  w.Frames(1);
  EXPECT_FALSE(feeder->pointing());
  EXPECT_EQ(arrow->target.Get(), nullptr);
}

// The HUD cannot reference the level's factory at design time: each level start takes the
// loading area of the running level's conveyor factory.
TEST_F(FactoryArrow, TheLoadingAreaIsFoundInTheRunningLevelAtEachLevelStart) {
  storage->currentTilesCount = 0;
  TilesProducerIndicatorUI* feeder = MakeFeeder(true);
  w.Seconds(2.5);
  EXPECT_TRUE(feeder->pointing());
  EXPECT_EQ(feeder->indicator->target.Get(), nullptr);  // no level yet: nothing to point at

  host::GameObject* levelGo = w.Make("Level");
  levelGo->SetActive(false);
  levelGo->AddComponent<Level>()->SetEnabled(false);  // no zone sequence: the test raises the events
  host::GameObject* producerGo = w.Make("Conveyor Factory", levelGo);
  producerGo->transform().SetPosition(Vector3{0.0f, 0.0f, -50.0f});
  auto* producer = producerGo->AddComponent<TilesProducerV2>();
  host::GameObject* area = w.Make("Loading Area", producerGo);
  producer->trigger = area->AddComponent<Orvane::TriggerEvent>();
  levelGo->SetActive(true);
  Level::OnStarted.Raise();
  EXPECT_EQ(feeder->tilesProducerTrigger.Get(), producer->trigger.Get());
  EXPECT_EQ(feeder->indicator->target.Get(), &area->transform());  // already pointing: re-aimed at once
  w.Frames(1);
  EXPECT_TRUE(Near(Offset(*feeder->indicator), Vector3{0.0f, -kRadius, 0.0f}, 0.01f));

  // A level without a conveyor factory: no arrow.
  w.world.Destroy(levelGo);
  w.Frames(1);
  Level::OnStarted.Raise();
  EXPECT_EQ(feeder->tilesProducerTrigger.Get(), nullptr);
  EXPECT_EQ(feeder->indicator->target.Get(), nullptr);
}

// --- the station arrow --------------------------------------------------------------------------

class StationArrow : public Indicators {
 protected:
  StationArrow() {
    income = w.Make<IncomeUI>("Money");
    for (int cost : {30, 12, 50}) {
      host::GameObject* b = w.Make("Upgrade" + std::to_string(cost) + "Button");
      b->SetActive(false);
      auto* button = b->AddComponent<UpgradeButton>();
      button->startCost = cost;
      b->SetActive(true);
      buttons.push_back(button);
    }
    w.Frames(1);  // the counter reads its start value before anything is earned
  }
  StationIndicatorUI* MakeFeeder() {
    host::GameObject* go = w.Make("Station Hint", layer);
    go->SetActive(false);
    auto* feeder = go->AddComponent<StationIndicatorUI>();
    feeder->indicator = MakeArrow("Station Arrow", layer);
    feeder->player = &vehicle->transform();
    for (UpgradeButton* b : buttons) feeder->upgradeButtons.emplace_back(b);
    go->SetActive(true);
    return feeder;
  }
  host::GameObject* MakeStation(Vector3 at) {
    host::GameObject* s = Target("Upgrade Station", at);
    s->SetTag("UpgradeStation");
    return s;
  }
  void Earn(int amount) {
    income->SpawnMoneyOnScreen(Vector3{0.0f, 0.0f, 0.0f}, amount);
    w.Seconds(IncomeUI::kFlightSeconds + 0.1);
  }
  IncomeUI* income = nullptr;
  std::vector<UpgradeButton*> buttons;
};

TEST_F(StationArrow, PointsAtTheStationWhileTheCheapestUpgradeIsAffordableAndTilesAreAboard) {
  host::GameObject* station = MakeStation(Vector3{40.0f, 0.0f, 0.0f});
  StationIndicatorUI* feeder = MakeFeeder();
  Indicator* arrow = feeder->indicator.Get();
  storage->currentTilesCount = 5;
  Level::OnStarted.Raise();
  EXPECT_EQ(feeder->station(), &station->transform());

  Earn(11);  // the cheapest upgrade costs 12
  EXPECT_FALSE(feeder->pointing());
  EXPECT_FALSE(arrow->IsShown());
  Earn(1);
  EXPECT_TRUE(feeder->pointing());
  EXPECT_TRUE(arrow->IsShown());
  EXPECT_TRUE(Near(Offset(*arrow), Vector3{kRadius, 0.0f, 0.0f}, 0.5f));

  storage->currentTilesCount = 0;  // an empty magazine belongs to the factory arrow
  w.Frames(1);
  EXPECT_FALSE(arrow->IsShown());
  storage->currentTilesCount = 5;
  w.Frames(2);
  EXPECT_TRUE(arrow->IsShown());

  vehicle->transform().SetPosition(Vector3{38.0f, 0.0f, 0.0f});  // the station is on screen now
  camera->transform().SetPosition(Vector3{38.0f, 20.0f, 0.0f});
  w.Frames(1);
  EXPECT_TRUE(feeder->pointing());
  EXPECT_FALSE(arrow->IsShown());

  ASSERT_TRUE(income->SpendMoney(12));
  w.Frames(1);
  EXPECT_FALSE(feeder->pointing());
  EXPECT_EQ(arrow->target.Get(), nullptr);

  Earn(20);
  EXPECT_TRUE(feeder->pointing());
  Level::OnFinished.Raise();  // between levels: none
  w.Frames(1);
  EXPECT_FALSE(feeder->pointing());
}

TEST_F(StationArrow, NoneWithoutAStationAndTheNextOneIsFoundWhenItDies) {
  StationIndicatorUI* feeder = MakeFeeder();
  storage->currentTilesCount = 5;
  Earn(100);
  Level::OnStarted.Raise();
  w.Seconds(1.5);
  EXPECT_EQ(feeder->station(), nullptr);
  EXPECT_FALSE(feeder->pointing());

  host::GameObject* first = MakeStation(Vector3{40.0f, 0.0f, 0.0f});
  w.Seconds(1.1);  // searched once a second while the level has none
  EXPECT_EQ(feeder->station(), &first->transform());
  EXPECT_TRUE(feeder->pointing());

  host::GameObject* second = MakeStation(Vector3{0.0f, 0.0f, 60.0f});
  w.world.Destroy(first);
  w.Frames(2);
  EXPECT_EQ(feeder->station(), &second->transform());
  EXPECT_EQ(feeder->indicator->target.Get(), &second->transform());
}

}  // namespace
