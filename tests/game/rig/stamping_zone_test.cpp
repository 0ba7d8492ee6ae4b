// Stamping zones: counting and saving stamped cells, restoring saved ones, finishing with the
// decoration swap, focus and highlight.
#include "game/rig/stamping_zone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/rig/zone_finish_fx.h"
#include "host/anim/animator.h"
#include "host/render/particle_system.h"
#include "host/render/virtual_camera.h"
#include "rig_fixture.h"

namespace {

using host::test::Near;
using rigtest::Cell;
using rigtest::RigFixture;

// Shared setup for the tests that follow. The usual path is Build, then Restore, then Enable, and
// saved indexes have to be put in before Build because the restoration reads them soon after the
// first frame.
class Zone : public RigFixture {
 protected:
  // A zone of `count` cells, created (activated) and one frame in: subscribed, restoration pending.
  StampingZone* Build(int count, const std::string& name = "Zone1") {
    // Configure runs between making the zone and activating it, since activation is the creation
    // step that reads the settings. The subscriptions come before the first frame, so a finish or
    // a bar change caused by the restoration is counted too.
    zone = MakeZone(name, count, cells);
    Configure();
    zone->gameObject().SetActive(true);
    zone->OnFinished.Subscribe([this] { ++finished; });
    slider->onValueChanged.Subscribe([this](float v) { progress.push_back(v); });
    w.Frames(1);
    return zone;
  }
  // Settings the zone must have before its creation step; tests override what they need.
  virtual void Configure() {}

  // Past the restoration (0.05 s after the first frame).
  void Restore() { w.Seconds(2 * StampingZone::kPreStampDelay); }

  // Unwraps the zone's handles into plain pointers, so a test can compare the list directly with
  // the cells it built.
  std::vector<StampedTile*> NotStampedYet() const {
    std::vector<StampedTile*> out;
    for (const auto& c : zone->notStampedYet()) out.push_back(c.Get());
    return out;
  }

  StampingZone* zone = nullptr;
  std::vector<Cell> cells;
  std::vector<float> progress;  // every value the progress bar's slider took
  // Counts OnFinished. Build does not reset it, and tests expect exactly 1 to prove that the
  // finish is not raised twice.
  int finished = 0;
};

TEST_F(Zone, StampingInAnyOrderSavesTheOrderReportsProgressAndFinishesOnce) {
  Build(3);
  Restore();
  zone->Enable();
  EXPECT_EQ(slider->value(), 0.0f);
  // Drops what the bar showed before play, so the three entries checked below come from the three
  // stamps alone.
  progress.clear();
  // The order differs from the cells' own order, so a list sorted by index would fail below. The
  // check at the top of the loop covers the zone before the first stamp and after one and two
  // stamps; the third is checked after the loop.
  for (int i : {2, 0, 1}) {
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(cells[static_cast<std::size_t>(i)].cell->Stamped());
  }
  EXPECT_EQ(zone->stampedIndexes(), (std::vector<std::int32_t>{2, 0, 1}));
  EXPECT_EQ(SavedIndexes("Zone1"), (std::vector<std::int32_t>{2, 0, 1}));
  // The record holds a copy, not the zone's own list.
  EXPECT_NE(saver->savedData().savedStampingZones()[0].stampedIndexes.data(), zone->stampedIndexes().data());
  ASSERT_EQ(progress.size(), 3U);
  // Progress is stamped cells over all cells: 1/3, 2/3, then 3/3.
  EXPECT_FLOAT_EQ(progress[0], 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(progress[1], 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(progress[2], 1.0f);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(zone->tilesLeft(), 0);
  EXPECT_TRUE(zone->notStampedYet().empty());
  // Each stamp made in play pays 1, and the finish adds no money change of its own.
  EXPECT_EQ(moneyChanges, (std::vector<std::int32_t>{1, 1, 1}));
}

// The zone's last cell raises a save moment from inside its stamp: the record saved then (and at
// any stamp) already holds that cell's money.
TEST_F(Zone, TheRecordNeverHoldsACellBeforeItsMoney) {
  Build(3);
  Restore();
  zone->Enable();
  // Four looks are expected for three cells: one from each cell's OnStamped and one from
  // OnFinished.
  std::vector<std::pair<std::size_t, std::int32_t>> seen;  // (saved cells, saved money) at each stamp
  const auto look = [&] { seen.emplace_back(SavedIndexes("Zone1").size(), saver->GetIncome()); };
  for (const Cell& c : cells) c.cell->OnStamped.Subscribe([&](StampedTile&) { look(); });
  zone->OnFinished.Subscribe(look);
  for (const Cell& c : cells) ASSERT_TRUE(c.cell->Stamped());
  ASSERT_EQ(seen.size(), 4U);
  // Money may be ahead of the saved cells at a given look but never behind. Behind would mean that
  // a save taken at that moment loses the pay for a cell that can't be stamped again.
  for (const auto& [saved, money] : seen) EXPECT_GE(money, static_cast<std::int32_t>(saved));
  EXPECT_EQ(seen.back(), (std::pair<std::size_t, std::int32_t>{3, 3}));
}

TEST_F(Zone, RestoringPartOfTheZoneStampsWithoutMoneyAndContinuesFromThere) {
  // The saved order is not ascending, so the last check can show that restoring keeps it: {2, 0}
  // becomes {2, 0, 1} after one more stamp.
  SaveIndexes("Zone1", {2, 0});
  Build(3);
  EXPECT_FALSE(cells[2].cell->stamped());  // not before 0.05 s
  Restore();
  EXPECT_TRUE(cells[2].cell->stamped());
  EXPECT_TRUE(cells[0].cell->stamped());
  EXPECT_FALSE(cells[1].cell->stamped());
  EXPECT_TRUE(moneyChanges.empty());
  // Restored cells move the bar just as played ones do, one step per cell, but pay nothing.
  ASSERT_EQ(progress.size(), 2U);
  EXPECT_FLOAT_EQ(progress[0], 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(progress[1], 2.0f / 3.0f);
  EXPECT_EQ(NotStampedYet(), std::vector<StampedTile*>{cells[1].cell});
  EXPECT_EQ(zone->tilesLeft(), 1);

  zone->Enable();
  // Enable puts the bar at 0 although two of three cells are stamped. The next stamp computes from
  // the full count, so the bar goes from 0 straight to 3/3.
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_TRUE(cells[1].collider->enabled());
  EXPECT_FALSE(cells[0].collider->enabled());  // restored cells stay closed to rays
  ASSERT_TRUE(cells[1].cell->Stamped());
  EXPECT_EQ(slider->value(), 1.0f);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(SavedIndexes("Zone1"), (std::vector<std::int32_t>{2, 0, 1}));
  // Only the cell stamped in play paid; the two restored ones add no entry.
  EXPECT_EQ(moneyChanges, std::vector<std::int32_t>{1});
}

TEST_F(Zone, ARepeatedSavedIndexRestoresTheCellOnce) {
  SaveIndexes("Zone1", {1, 1});
  Build(3);
  int stamps = 0;
  // Subscribing after Build is early enough, because the restoration is still pending then.
  cells[1].cell->OnStamped.Subscribe([&stamps](StampedTile&) { ++stamps; });
  Restore();
  EXPECT_EQ(stamps, 1);
  // The repeat is also dropped from the zone's own list: {1, 1} becomes {1}, leaving 3 - 1 = 2
  // cells and a single progress step. Counting it twice would let the zone finish with a cell
  // unstamped.
  EXPECT_EQ(zone->stampedIndexes(), std::vector<std::int32_t>{1});
  EXPECT_EQ(zone->tilesLeft(), 2);
  EXPECT_EQ(progress.size(), 1U);
}

struct BadIndexCase {
  std::vector<std::int32_t> saved;
  std::vector<bool> stampedAfter;  // per cell of a 3-cell zone
  // The list the zone holds after the restoration: the part of the saved list before the bad
  // index.
  std::vector<std::int32_t> restored;
};

class ZoneBadIndex : public Zone, public ::testing::WithParamInterface<BadIndexCase> {};

// Gives a failing case a readable value: {1, 7, 0} prints as saved_1_7_0 and {-1, 0} as
// saved_minus1_0.
void PrintTo(const BadIndexCase& c, std::ostream* os) {
  *os << "saved";
  // The sign is flipped in 64 bits because the lowest 32-bit value has no positive counterpart in
  // an int; it prints as minus2147483648.
  for (int i : c.saved)
    *os << "_" << (i < 0 ? "minus" : "") << std::to_string(i < 0 ? -static_cast<std::int64_t>(i) : i);
}

TEST_P(ZoneBadIndex, EndsTheRestorationAtTheBadIndexKeepingTheCellsBefore) {
  const BadIndexCase& c = GetParam();
  SaveIndexes("Zone1", c.saved);
  host::test::LogCapture log;
  Build(3);
  Restore();
  // Exactly one error, since the restoration stops at the first bad index. With {1, 7, 0} cell 1
  // is restored, 7 is outside 0 to 2, and cell 0 stays unstamped although its index is valid.
  EXPECT_EQ(log.Count(host::LogLevel::Error, "save.bad_index"), 1U);
  for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].cell->stamped(), c.stampedAfter[i]) << "cell " << i;
  EXPECT_EQ(zone->stampedIndexes(), c.restored);
  EXPECT_EQ(finished, 0);
  // Play goes on from there.
  zone->Enable();
  // The result is ignored because some of these cells are already stamped. Going over all of them
  // still has to finish the zone once.
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i].cell->Stamped();
  EXPECT_EQ(finished, 1);
}

// The cases are an index well past the end, one equal to the cell count (3, the first invalid
// value), a negative one in first place so that nothing is restored, and the lowest 32-bit value
// after a good index.
INSTANTIATE_TEST_SUITE_P(Cases, ZoneBadIndex,
                         ::testing::Values(BadIndexCase{{1, 7, 0}, {false, true, false}, {1}},
                                           BadIndexCase{{2, 0, 3}, {true, false, true}, {2, 0}},
                                           BadIndexCase{{-1, 0}, {false, false, false}, {}},
                                           BadIndexCase{{0, -2147483647 - 1}, {true, false, false}, {0}}));

// A zone with one object to hide and one to show at the finish, plus a focus camera, for the
// effects around enabling and finishing.
class ZoneWithDecorations : public Zone {
 protected:
  void Configure() override {
    hide = w.Make("Fence");
    show = w.Make("Gate");
    zone->hideWhenFinished = {&hide->transform()};
    zone->showWhenFinished = {&show->transform()};
    // Starts below full size so that growth to 1 can be measured.
    show->transform().SetLocalScale(host::Vector3{0.2f, 0.2f, 0.2f});
    zone->focusWhenEnable = true;
    cam = w.Make<host::VirtualCamera>("Zone Cam");
    cam->priority = 0;
    zone->focusCam = cam;
  }
  host::GameObject* hide = nullptr;
  host::GameObject* show = nullptr;
  host::VirtualCamera* cam = nullptr;
};

TEST_F(ZoneWithDecorations, ACompleteSavedListFinishesAtRestorationAndSwapsDecorations) {
  SaveIndexes("Zone1", {0, 1, 2});
  Build(3);
  EXPECT_FALSE(show->activeSelf());  // hidden on creation
  EXPECT_EQ(finished, 0);
  Restore();
  EXPECT_EQ(finished, 1);
  // The finish at restoration clears this flag, which goes with the later Enable leaving the
  // camera at priority 0.
  EXPECT_FALSE(zone->focusWhenEnable);
  EXPECT_TRUE(show->activeSelf());
  EXPECT_TRUE(hide->activeSelf());  // shrinking
  // Looks partway through the swap, when both objects have left their starting scale and neither
  // tween has ended. The hidden object is switched off only once it has shrunk to zero.
  w.Seconds(0.25);
  EXPECT_TRUE(hide->activeSelf());
  const float mid = hide->transform().localScale().x;
  EXPECT_GT(mid, 0.0f);
  EXPECT_LT(mid, 1.0f);
  EXPECT_GT(show->transform().localScale().x, 0.2f);
  w.Seconds(0.3);
  EXPECT_FALSE(hide->activeSelf());
  EXPECT_TRUE(Near(hide->transform().localScale(), host::Vector3{0, 0, 0}));
  EXPECT_TRUE(Near(show->transform().localScale(), host::Vector3{1, 1, 1}));
  EXPECT_TRUE(moneyChanges.empty());

  // The level enables it later: no focus, highlight or sound; icon and progress 0 only.
  int enabled = 0;
  zone->OnEnabled.Subscribe([&enabled] { ++enabled; });
  // Moves the bar off 0 so that the reset made by Enable can be seen.
  slider->SetValue(0.5f);
  zone->Enable();
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(cam->priority, 0);
  EXPECT_FALSE(zone->isHighlighting());
  EXPECT_EQ(audio.voiceCount(), 0U);
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_EQ(finished, 1);
}

// The finish's burst and chime belong to play: a zone finished by stamping plays them once at its
// cells' centre; a zone that a complete saved list finishes at restoration plays nothing.
TEST_F(Zone, TheFinishFxPlaysForAZoneFinishedInPlayOnlyAtItsCentre) {
  host::GameObject* fxGo = w.Make("Zone Finish");
  // Kept inactive until the particle system's settings are in place, so it can't start by itself
  // on waking and spoil the check that nothing has played.
  fxGo->SetActive(false);
  auto* burst = fxGo->AddComponent<host::ParticleSystem>();
  burst->playOnAwake = false;
  burst->looping = false;
  auto* fx = fxGo->AddComponent<ZoneFinishFx>();
  fxGo->SetActive(true);
  SaveIndexes("Saved", {0, 1});
  std::vector<Cell> savedCells;
  // A second zone with its whole list saved, in the same world as the effect, so both ways of
  // finishing are tried against one ZoneFinishFx.
  StampingZone* saved = MakeZone("Saved", 2, savedCells);
  saved->gameObject().SetActive(true);
  Build(3);
  Restore();
  ASSERT_EQ(saved->tilesLeft(), 0) << "finished at restoration";
  EXPECT_EQ(fx->played(), 0);
  EXPECT_FALSE(burst->isPlaying());

  zone->Enable();
  for (Cell& c : cells) ASSERT_TRUE(c.cell->Stamped());
  EXPECT_EQ(fx->played(), 1);
  EXPECT_TRUE(burst->isPlaying());
  host::Vector3 centre = zone->Centre();
  // The burst sits above the centre by the effect's own height setting.
  centre.y += fx->height;
  EXPECT_TRUE(Near(fxGo->transform().position(), centre));
}

TEST_F(ZoneWithDecorations, EnablingFocusesHighlightsAndPlaysTheUnlockSound) {
  Build(2);
  Restore();
  zone->Enable();
  EXPECT_EQ(cam->priority, 1);
  EXPECT_TRUE(zone->isHighlighting());
  EXPECT_EQ(audio.voiceCount(), 1U);
  for (const Cell& c : cells) {
    EXPECT_FALSE(c.cross->activeSelf());
    EXPECT_TRUE(c.quad->gameObject().activeSelf());
  }
  // Without a planes holder the tint goes through every cell's quad, every frame.
  zone->highlightColor = host::Color{1, 0.6f, 0.2f, 0.7f};
  w.Frames(1);
  for (const Cell& c : cells) EXPECT_EQ(c.quad->material()->GetColor(host::Material::kBaseColor), zone->highlightColor);
  // A second colour shows that the tint follows highlightColor while highlighting, not just its
  // value at the start.
  zone->highlightColor = host::Color{1, 0.6f, 0.2f, 0.1f};
  w.Frames(1);
  EXPECT_EQ(cells[0].quad->material()->GetColor(host::Material::kBaseColor).a, 0.1f);

  EXPECT_TRUE(zone->CallByName("StopFocus"));
  EXPECT_EQ(cam->priority, 0);
  EXPECT_FALSE(zone->isHighlighting());
  zone->highlightColor = host::Color{0, 0, 0, 1};
  w.Frames(1);
  EXPECT_EQ(cells[0].quad->material()->GetColor(host::Material::kBaseColor).a, 0.1f);  // quads keep their last tint
  EXPECT_TRUE(cells[0].quad->gameObject().activeSelf());
}

// A zone whose highlight is drawn by two planes under a holder instead of by the cells' quads. It
// asks for focus but has no camera.
class ZoneWithPlanes : public Zone {
 protected:
  void Configure() override {
    holder = w.Make("Planes", &zone->gameObject());
    for (int i = 0; i < 2; ++i) {
      auto* r = w.Make<host::MeshRenderer>("Plane " + std::to_string(i), holder);
      // Both planes start on the same shared material, so tinting it directly would colour
      // everything else that uses it.
      r->SetSharedMaterial(highlight);
      planes.push_back(r);
    }
    zone->highlightPlanesHolder = &holder->transform();
    zone->highlightColor = host::Color{1, 1, 1, 0};
    zone->focusWhenEnable = true;
  }
  host::GameObject* holder = nullptr;
  std::vector<host::MeshRenderer*> planes;
};

TEST_F(ZoneWithPlanes, PlanesGetOwnInstancesTintedOnCreationAndWhileHighlighting) {
  host::test::LogCapture log;
  Build(2);
  for (auto* p : planes) {
    ASSERT_TRUE(p->HasInstance(0));
    EXPECT_EQ(p->material()->GetColor(host::Material::kBaseColor), (host::Color{1, 1, 1, 0}));
  }
  Restore();
  zone->Enable();  // no focus camera: a warning, the highlight still runs
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "focusCam"), 1U);
  zone->highlightColor = host::Color{1, 0.5f, 0, 0.8f};
  w.Frames(1);
  for (auto* p : planes) EXPECT_EQ(p->material()->GetColor(host::Material::kBaseColor), zone->highlightColor);
  EXPECT_FALSE(cells[0].quad->HasInstance(0));  // the cells' quads are not tinted then
  // The shared material keeps its white: the tint went into the planes' own instances.
  EXPECT_EQ(highlight->GetColor(host::Material::kBaseColor), host::Color::White());
  EXPECT_TRUE(zone->CallByName("StopFocus"));
  // With a holder, ending the focus hides the planes, unlike cell quads, which stay visible.
  EXPECT_FALSE(holder->activeSelf());
}

TEST_F(Zone, ScaleTweensTheChildrenOfAnObjectThatHasThem) {
  Build(1);
  host::GameObject* group = w.Make("Group");
  for (int i = 0; i < 3; ++i) w.Make("Child " + std::to_string(i), group);
  int completions = 0;
  // The callback runs once per child, so three times here, and has to bear repeated calls. The
  // first one deactivates the group, yet the other two still arrive. The group's own scale stays
  // at 1.
  zone->Scale(group->transform(), host::Vector3{0, 0, 0}, 0.5f, [&completions, group] {
    ++completions;
    group->SetActive(false);
  });
  w.Seconds(0.6);
  EXPECT_EQ(completions, 3);
  EXPECT_FALSE(group->activeSelf());
  EXPECT_TRUE(Near(group->transform().localScale(), host::Vector3{1, 1, 1}));
  for (host::Transform* child : group->transform().children()) {
    EXPECT_TRUE(Near(child->localScale(), host::Vector3{0, 0, 0}));
  }

  host::GameObject* single = w.Make("Single");
  // An object without children is scaled itself, and the callback may be null.
  zone->Scale(single->transform(), host::Vector3{2, 2, 2}, 0.5f, nullptr);
  w.Seconds(0.6);
  EXPECT_TRUE(Near(single->transform().localScale(), host::Vector3{2, 2, 2}));
}

TEST_F(Zone, CellsOnInactiveObjectsAtCreationAreNotPartOfTheZone) {
  zone = MakeZone("Zone1", 3, cells);
  // Switched off before the zone is activated, because that is when the zone collects its cells.
  // Activating the cell later does not add it.
  cells[1].go->SetActive(false);
  zone->gameObject().SetActive(true);
  zone->OnFinished.Subscribe([this] { ++finished; });
  w.Frames(1);
  ASSERT_EQ(zone->tiles().size(), 2U);
  EXPECT_EQ(zone->tiles()[0].Get(), cells[0].cell);
  EXPECT_EQ(zone->tiles()[1].Get(), cells[2].cell);
  cells[1].go->SetActive(true);
  w.Frames(1);
  cells[1].cell->Stamped();
  EXPECT_TRUE(zone->stampedIndexes().empty());
  cells[2].cell->Stamped();
  // The zone holds cells 0 and 2 at positions 0 and 1, so stamping cells[2] records 1. Saved
  // indexes therefore depend on which cells are active at creation.
  EXPECT_EQ(zone->stampedIndexes(), std::vector<std::int32_t>{1});  // its position among the zone's cells
  cells[0].cell->Stamped();
  EXPECT_EQ(finished, 1);
}

TEST_F(Zone, HintStepSpreadsTheCellsOverTheIndicators) {
  struct Case {
    int cells;
    int maxIndicators;
    int step;
  };
  // 10 / 3 rounds down to 3. 2 / 5 would give 0 but is raised to 1, as is 0 / 1. With no
  // indicators the step is 0, without a division.
  for (const Case& c : {Case{10, 3, 3}, Case{2, 5, 1}, Case{0, 1, 1}, Case{6, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.cells << " cells, " << c.maxIndicators << " indicators");
    std::vector<Cell> made;
    StampingZone* z =
        MakeZone("Zone " + std::to_string(c.cells) + "-" + std::to_string(c.maxIndicators), c.cells, made);
    z->maxIndicatorsCount = c.maxIndicators;
    z->gameObject().SetActive(true);
    EXPECT_EQ(z->stepsToNextIndicator(), c.step);
  }
}

TEST_F(Zone, HintedCellsAreEveryStepthUnstampedCell) {
  zone = MakeZone("Zone1", 7, cells);
  zone->maxIndicatorsCount = 3;  // step 2
  zone->gameObject().SetActive(true);
  w.Frames(1);
  Restore();
  // Cell 0 leaves the unstamped list, so counting starts at cell 1: of 1 to 6, every second one is
  // 1, 3 and 5.
  cells[0].cell->PreStamped();
  EXPECT_EQ(zone->HintedCells(), (std::vector<StampedTile*>{cells[1].cell, cells[3].cell, cells[5].cell}));
}

TEST_F(Zone, CellsOutliveADestroyedZoneComponentSafely) {
  Build(2);
  Restore();
  // Only the component goes; the cells live on. The frame after it lets the destruction take
  // effect before a cell is stamped.
  w.world.Destroy(zone);
  w.Frames(1);
  EXPECT_TRUE(cells[0].cell->Stamped());  // no handler left to reach the destroyed zone
  EXPECT_TRUE(saver->GetStampedIndexes("Zone1").empty());
  EXPECT_EQ(finished, 0);
}

// The record holds a copy of the zone's list: stamps after a save moment are in the record (every
// stamp hands the list in) but reach the file only at the next save moment.
TEST_F(Zone, StampsAfterASaveReachTheFileOnlyAtTheNextSaveMoment) {
  Build(3);
  Restore();
  zone->Enable();
  saver->enableSave = true;
  // Waits for pending writes before reading; otherwise the text could be that of an earlier save
  // or an unfinished file.
  const auto fileText = [this] {
    saver->WaitForWrites();
    std::ifstream in(saver->savedFilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_TRUE(cells[2].cell->Stamped());
  ASSERT_TRUE(saver->CallByName("SaveData"));
  const std::string first = fileText();
  EXPECT_NE(first.find(R"({"name":"Zone1","stampedIndexes":[2]})"), std::string::npos) << first;

  ASSERT_TRUE(cells[0].cell->Stamped());
  EXPECT_EQ(SavedIndexes("Zone1"), (std::vector<std::int32_t>{2, 0}));
  // The record already has {2, 0} while the file still has {2}, so a stamp alone writes nothing to
  // disk.
  EXPECT_EQ(fileText(), first);
  w.world.SetPaused(true);  // a save moment
  EXPECT_NE(fileText().find(R"({"name":"Zone1","stampedIndexes":[2,0]})"), std::string::npos) << fileText();
  w.world.SetPaused(false);
}

// A zone destroyed mid-level leaves its last saved cells in the record, and a zone of the same
// name made later restores them.
TEST_F(Zone, ADestroyedZoneLeavesItsSavedCellsSoundInTheRecord) {
  Build(3);
  Restore();
  zone->Enable();
  ASSERT_TRUE(cells[2].cell->Stamped());
  ASSERT_TRUE(cells[0].cell->Stamped());
  w.world.DestroyImmediate(&zone->gameObject());
  EXPECT_EQ(SavedIndexes("Zone1"), (std::vector<std::int32_t>{2, 0}));
  // Serializing reads the saved list after its zone is gone, which works only if the record owns
  // its data.
  EXPECT_NE(saver->savedData().Serialize().find(R"("stampedIndexes":[2,0])"), std::string::npos);

  // These entries belong to the destroyed zone and must not be used again; Build fills the list
  // for the new one.
  cells.clear();
  progress.clear();
  // No SaveIndexes call is needed: the new zone finds the old one's cells in the record under the
  // same name.
  Build(3);
  Restore();
  EXPECT_TRUE(cells[2].cell->stamped());
  EXPECT_TRUE(cells[0].cell->stamped());
  EXPECT_FALSE(cells[1].cell->stamped());
  EXPECT_EQ(zone->stampedIndexes(), (std::vector<std::int32_t>{2, 0}));
}

}  // namespace
