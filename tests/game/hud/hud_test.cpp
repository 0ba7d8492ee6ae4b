// The HUD bars: zone progress and magazine bars (values, slide-out and snap-back, bonus look) and
// the day counter (milestone cycle, refresh window), with levels loaded by a real state
// controller and the level events raised as the running level raises them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "common/test_world.h"
#include "game/flow/bonus_level.h"
#include "game/flow/flow_types.h"
#include "game/flow/level.h"
#include "game/flow/level_storage.h"
#include "game/flow/prefab_based_level_asset.h"
#include "game/flow/state_game_controller.h"
#include "game/hud/hud_types.h"
#include "game/hud/level_progress.h"
#include "game/hud/progress_bar.h"
#include "game/hud/storage_ui.h"
#include "host/content/content_loader.h"
#include "host/render/texture.h"
#include "host/storage/preference_store.h"
#include "host/ui/image.h"
#include "host/ui/raw_image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/slider.h"
#include "host/ui/text.h"
#include "host/ui/ui_module.h"

namespace {

using Strings = std::vector<std::string>;

class HudTypesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    host::RegisterUiTypes();
    RegisterFlowTypes();
    RegisterLevelTypes();
    RegisterHudTypes();
  }
};
[[maybe_unused]] ::testing::Environment* const kHudTypes = ::testing::AddGlobalTestEnvironment(new HudTypesEnvironment);

bool NearV2(host::Vector2 a, host::Vector2 b) { return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f; }

class HudTest : public ::testing::Test {
 protected:
  static constexpr int kPlainLevels = 12;
  static constexpr int kBonusIndex = kPlainLevels;  // the last entry of the list
  static constexpr host::Vector2 kProgressPos{40.0f, -60.0f};
  static constexpr host::Vector2 kStoragePos{-30.0f, -120.0f};

  HudTest() {
    prefsFile = std::filesystem::temp_directory_path() /
                (std::string("hud_prefs_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
    std::filesystem::remove(prefsFile);
    host::SetPreferencesFileForTests(prefsFile);

    storage = std::make_shared<LevelStorage>();
    Level* plain = w.Template("PlainLevel")->AddComponent<Level>();
    Level* bonus = w.Template("BonusRun")->AddComponent<BonusLevel>();
    plain->SetEnabled(false);  // the events come from the tests, not the levels' zone sequences
    bonus->SetEnabled(false);
    for (int i = 0; i <= kPlainLevels; ++i) {
      auto asset = std::make_shared<PrefabBasedLevelAsset>();
      asset->levelPrefab = i == kBonusIndex ? bonus : plain;
      storage->levelAssets.push_back(asset);
    }
    game = w.Make("Game")->AddComponent<StateGameController>();
    game->levelStorage = storage;
  }
  ~HudTest() override {
    host::SetPreferencesFileForTests({});
    std::filesystem::remove(prefsFile);
  }

  // Loads the level at `index` through the state controller; the level events are not raised.
  void Load(int index) {
    game->StartLevel(storage->levelAssets[static_cast<std::size_t>(index)]);
    w.Frames(3);
    ASSERT_EQ(game->GetCurrentLevelIndex(), index);
    ASSERT_EQ(Level::IsBonusLevel(), index == kBonusIndex);
  }

  // An element with a layout rectangle at `pos` and a slider, and a child text; the component T
  // comes last so that it finds its widgets on creation.
  template <class T>
  T* MakeBar(const std::string& name, host::Vector2 pos, host::Text*& text) {
    host::GameObject* bar = w.Make(name);
    bar->AddComponent<host::RectTransform>()->SetAnchoredPosition(pos);
    bar->AddComponent<host::Slider>();
    text = Widget<host::Text>(name + "Text", bar);
    return bar->AddComponent<T>();
  }
  ProgressBar* MakeProgressBar() {
    auto* p = MakeBar<ProgressBar>("ZoneBar", kProgressPos, progressText);
    p->progressText = progressText;
    p->tileIcon = Widget<host::RawImage>("Icon", &p->gameObject());
    return p;
  }
  StorageUI* MakeStorage() {
    auto* s = MakeBar<StorageUI>("StorageBar", kStoragePos, countText);
    s->countText = countText;
    s->infinityIcon = w.Make("Infinity", &s->gameObject());
    return s;
  }
  // Day bar: the day text, `images` milestones and the bonus caption, all direct children.
  LevelProgress* MakeDays(int images) {
    host::GameObject* root = w.Make("Days");
    auto* days = root->AddComponent<LevelProgress>();
    days->gameController = game;
    days->levelText = Widget<host::Text>("DayText", root);
    for (int i = 0; i < images; ++i) {
      days->milestoneImages.emplace_back(Widget<host::Image>("Milestone" + std::to_string(i), root));
    }
    days->checkedColor = host::Color::Green();
    days->uncheckedColor = host::Color::Gray();
    days->bonusText = w.Make("Bonus", root);
    return days;
  }
  // A widget of class T with its layout rectangle, under `parent`.
  template <class T>
  T* Widget(const std::string& name, host::GameObject* parent) {
    host::GameObject* go = w.Make(name, parent);
    go->AddComponent<host::RectTransform>();
    return go->AddComponent<T>();
  }
  // "x" for each checked milestone, "." for each unchecked one.
  static std::string Ticks(const LevelProgress& days) {
    std::string out;
    for (const auto& image : days.milestoneImages) out += image->color == host::Color::Green() ? 'x' : '.';
    return out;
  }
  static std::string DayText(const LevelProgress& days) { return days.levelText->text; }
  static float Value(const host::Component& bar) { return bar.GetComponent<host::Slider>()->value(); }
  static host::Vector2 Pos(const host::Component& bar) {
    return bar.GetComponent<host::RectTransform>()->anchoredPosition();
  }

  std::filesystem::path prefsFile;
  host::test::TestWorld w;
  std::shared_ptr<LevelStorage> storage;
  StateGameController* game = nullptr;
  host::Text* progressText = nullptr;
  host::Text* countText = nullptr;
};

TEST_F(HudTest, ProgressShowsTheTruncatedPercentAndTheTileIcon) {
  ProgressBar* bar = MakeProgressBar();
  ASSERT_EQ(ProgressBar::Instance(), bar);
  struct Case {
    float progress;
    const char* text;
    float slider;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c : {Case{0.999f, "99%", 0.999f}, Case{1.0f, "100%", 1.0f}, Case{0.5f, "50%", 0.5f},
                        Case{0.0f, "0%", 0.0f}, Case{29.0f / 100.0f, "29%", 0.29f}, Case{57.0f / 100.0f, "57%", 0.57f},
                        Case{1.0f / 3.0f, "33%", 1.0f / 3.0f}, Case{0.0099f, "0%", 0.0099f},
                        // Outside 0..1 and NaN read as the nearest end, never as a wild integer.
                        Case{1.5f, "100%", 1.0f}, Case{-0.25f, "0%", 0.0f}, Case{nan, "0%", 0.0f}}) {
    SCOPED_TRACE(c.progress);
    bar->SetProgress(c.progress);
    EXPECT_EQ(progressText->text, c.text);
    EXPECT_FLOAT_EQ(Value(*bar), c.slider);
  }
  auto texture = std::make_shared<host::Texture>(2, 2, std::vector<std::uint8_t>(16, 255));
  bar->SetTileIcon(texture);
  EXPECT_EQ(bar->tileIcon->texture, texture);
}

// k of n cells read as the truncated percent of k / n, also where the float fraction falls a hair
// short of a whole percent (53 of 100 is 0.52999997f); only a complete zone reads 100%.
TEST_F(HudTest, CellCountsShowTheirExactPercent) {
  ProgressBar* bar = MakeProgressBar();
  for (int cells : {100, 200, 7, 300, 1000}) {
    for (int stamped = 0; stamped <= cells; ++stamped) {
      bar->SetProgress(static_cast<float>(stamped) / static_cast<float>(cells));
      ASSERT_EQ(progressText->text, std::to_string(stamped * 100 / cells) + "%") << stamped << " of " << cells;
    }
  }
  bar->SetProgress(std::nextafter(1.0f, 0.0f));
  EXPECT_EQ(progressText->text, "99%");
}

TEST_F(HudTest, StorageShowsCountOverCapacity) {
  StorageUI* bar = MakeStorage();
  ASSERT_EQ(StorageUI::Instance(), bar);
  struct Case {
    int count, capacity;
    const char* text;
    float slider;
  };
  for (const Case& c : {Case{3, 10, "3/10", 0.3f}, Case{10, 10, "10/10", 1.0f}, Case{0, 5, "0/5", 0.0f},
                        Case{1, 3, "1/3", 1.0f / 3.0f}}) {
    SCOPED_TRACE(c.text);
    bar->UpdateUI(c.count, c.capacity);
    EXPECT_EQ(countText->text, c.text);
    EXPECT_FLOAT_EQ(Value(*bar), c.slider);
  }
  // A capacity below 1 would divide by zero: the bar reads empty and says so once.
  host::test::LogCapture logs;
  bar->UpdateUI(0, 0);
  bar->UpdateUI(2, 0);
  EXPECT_EQ(countText->text, "2/0");
  EXPECT_FLOAT_EQ(Value(*bar), 0.0f);
  EXPECT_EQ(logs.Count(host::LogLevel::Warning, "hud.storage_capacity"), 1u);
}

// A finish slides both bars out over 0.5 s (the zone bar down to y 0, the storage bar to x 0) and
// deactivates them; the zone bar clears, the storage bar keeps its values. The next start snaps
// both back.
TEST_F(HudTest, BarsSlideOutAtAFinishAndSnapBackAtTheNextStart) {
  Load(1);
  ProgressBar* zone = MakeProgressBar();
  StorageUI* magazine = MakeStorage();
  Level::OnStarted.Raise();
  zone->SetProgress(0.5f);
  magazine->UpdateUI(3, 10);

  Level::OnFinished.Raise();
  w.Seconds(0.25);
  EXPECT_GT(Pos(*zone).y, kProgressPos.y);  // on its way to 0
  EXPECT_LT(Pos(*zone).y, 0.0f);
  EXPECT_FLOAT_EQ(Pos(*zone).x, kProgressPos.x);
  EXPECT_LT(Pos(*magazine).x, 0.0f);
  EXPECT_FLOAT_EQ(Pos(*magazine).y, kStoragePos.y);
  EXPECT_TRUE(zone->gameObject().activeSelf());
  EXPECT_TRUE(magazine->gameObject().activeSelf());
  EXPECT_EQ(progressText->text, "50%");

  w.Seconds(0.25);
  EXPECT_TRUE(NearV2(Pos(*zone), {kProgressPos.x, 0.0f}));
  EXPECT_TRUE(NearV2(Pos(*magazine), {0.0f, kStoragePos.y}));
  EXPECT_FALSE(zone->gameObject().activeSelf());
  EXPECT_FALSE(magazine->gameObject().activeSelf());
  EXPECT_EQ(progressText->text, "0%");
  EXPECT_FLOAT_EQ(Value(*zone), 0.0f);
  EXPECT_EQ(countText->text, "3/10");
  EXPECT_FLOAT_EQ(Value(*magazine), 0.3f);

  Load(2);
  Level::OnStarted.Raise();
  EXPECT_TRUE(zone->gameObject().activeSelf());
  EXPECT_TRUE(magazine->gameObject().activeSelf());
  EXPECT_TRUE(NearV2(Pos(*zone), kProgressPos));
  EXPECT_TRUE(NearV2(Pos(*magazine), kStoragePos));
  EXPECT_EQ(zone->transform().localScale(), host::Vector3::One());
  // Until the next zone sets them, the zone bar reads 0 and 0%.
  EXPECT_EQ(progressText->text, "0%");
  EXPECT_FLOAT_EQ(Value(*zone), 0.0f);
}

// A show during a slide-out stops the slide: its completion cannot put away the shown bars.
TEST_F(HudTest, ShowDuringTheSlideOutKeepsTheBarsShown) {
  Load(0);
  ProgressBar* zone = MakeProgressBar();
  StorageUI* magazine = MakeStorage();
  zone->SetProgress(0.75f);
  Level::OnFinished.Raise();
  w.Seconds(0.25);
  Level::OnStarted.Raise();
  w.Seconds(1.0);
  EXPECT_TRUE(zone->gameObject().activeSelf());
  EXPECT_TRUE(magazine->gameObject().activeSelf());
  EXPECT_TRUE(NearV2(Pos(*zone), kProgressPos));
  EXPECT_TRUE(NearV2(Pos(*magazine), kStoragePos));
  EXPECT_EQ(progressText->text, "75%");
}

// In a bonus level the zone bar is active at scale 0, the storage bar shows the infinity icon
// instead of the count and the day bar only its caption; a plain level brings every look back.
TEST_F(HudTest, BonusLevelLookOfAllThreeBars) {
  ProgressBar* zone = MakeProgressBar();
  StorageUI* magazine = MakeStorage();
  LevelProgress* days = MakeDays(4);
  const auto activeChildren = [days] {
    Strings out;
    for (host::Transform* c : days->transform().children()) {
      if (c->gameObject().activeSelf()) out.push_back(c->gameObject().name());
    }
    return out;
  };

  Load(kBonusIndex);
  Level::OnStarted.Raise();
  EXPECT_TRUE(zone->gameObject().activeSelf());
  EXPECT_EQ(zone->transform().localScale(), host::Vector3::Zero());
  EXPECT_TRUE(magazine->gameObject().activeSelf());
  EXPECT_TRUE(magazine->infinityIcon->activeSelf());
  EXPECT_FALSE(countText->gameObject().activeSelf());
  EXPECT_EQ(activeChildren(), Strings{"Bonus"});
  w.Seconds(0.5);  // the refresh window keeps the bonus look
  EXPECT_EQ(activeChildren(), Strings{"Bonus"});

  Load(1);
  Level::OnStarted.Raise();
  EXPECT_EQ(zone->transform().localScale(), host::Vector3::One());
  EXPECT_FALSE(magazine->infinityIcon->activeSelf());
  EXPECT_TRUE(countText->gameObject().activeSelf());
  EXPECT_EQ(activeChildren(), (Strings{"DayText", "Milestone0", "Milestone1", "Milestone2", "Milestone3"}));
  EXPECT_EQ(DayText(*days), "Day 2");
}

struct MilestoneCase {
  int images;
  int index;
  const char* day;
  const char* ticks;
};

void PrintTo(const MilestoneCase& c, std::ostream* os) { *os << c.images << " images, index " << c.index; }

class Milestones : public HudTest, public ::testing::WithParamInterface<MilestoneCase> {};

// A cycle of n images lasts n + 1 days: one image on its first day, all n on its last two.
TEST_P(Milestones, TicksOffTheDaysOfTheCycle) {
  const MilestoneCase& c = GetParam();
  LevelProgress* days = MakeDays(c.images);
  Load(c.index);
  Level::OnStarted.Raise();
  EXPECT_EQ(DayText(*days), c.day);
  EXPECT_EQ(Ticks(*days), c.ticks);
}

INSTANTIATE_TEST_SUITE_P(Cycle, Milestones,
                         ::testing::Values(MilestoneCase{4, 0, "Day 1", "x..."}, MilestoneCase{4, 1, "Day 2", "xx.."},
                                           MilestoneCase{4, 3, "Day 4", "xxxx"}, MilestoneCase{4, 4, "Day 5", "xxxx"},
                                           MilestoneCase{4, 5, "Day 6", "x..."}, MilestoneCase{4, 8, "Day 9", "xxxx"},
                                           MilestoneCase{4, 9, "Day 10", "xxxx"},
                                           MilestoneCase{4, 10, "Day 11", "x..."}, MilestoneCase{1, 0, "Day 1", "x"},
                                           MilestoneCase{1, 1, "Day 2", "x"}, MilestoneCase{1, 2, "Day 3", "x"},
                                           MilestoneCase{0, 3, "Day 4", ""}));

// Unchecked images are tinted again at each redraw: a later day of a new cycle clears the ticks.
TEST_F(HudTest, RedrawClearsTheTicksOfTheLastCycle) {
  LevelProgress* days = MakeDays(4);
  Load(4);
  Level::OnStarted.Raise();
  ASSERT_EQ(Ticks(*days), "xxxx");
  Load(6);
  Level::OnStarted.Raise();
  EXPECT_EQ(Ticks(*days), "xx..");
  EXPECT_EQ(days->milestoneImages[3]->color, host::Color::Gray());
}

// The day bar redraws on every frame of the first second after a start, reading the level index
// afresh, and not before the first start nor after that second.
TEST_F(HudTest, DayBarRedrawsForOneSecondAfterAStart) {
  LevelProgress* days = MakeDays(4);
  Load(2);
  w.Seconds(0.5);
  EXPECT_FLOAT_EQ(days->timer, -1.0f);
  EXPECT_EQ(DayText(*days), "");  // no start yet: nothing drawn

  Level::OnStarted.Raise();
  EXPECT_EQ(DayText(*days), "Day 3");
  EXPECT_FLOAT_EQ(days->timer, 1.0f);
  Load(6);  // the index changes inside the window: followed
  EXPECT_EQ(DayText(*days), "Day 7");
  EXPECT_EQ(Ticks(*days), "xx..");
  w.Seconds(1.0);
  EXPECT_LE(days->timer, 0.0f);
  Load(0);  // after the window: the display stays
  w.Seconds(0.25);
  EXPECT_EQ(DayText(*days), "Day 7");
  Level::OnStarted.Raise();
  EXPECT_EQ(DayText(*days), "Day 1");
}

// Without a loaded level (or a controller) the day bar says so once and draws nothing.
TEST_F(HudTest, DayBarWithoutALoadedLevelWarnsOnce) {
  LevelProgress* days = MakeDays(2);
  host::test::LogCapture logs;
  Level::OnStarted.Raise();
  w.Seconds(0.5);
  EXPECT_EQ(DayText(*days), "");
  EXPECT_EQ(logs.Count(host::LogLevel::Warning, "hud.level_progress_index"), 1u);
  EXPECT_EQ(logs.Count(host::LogLevel::Error), 0u);
}

// Subscriptions live as long as the components: destroying them removes every one, after which
// the level events and the instances are safe to use.
TEST_F(HudTest, DestroyedBarsLeaveTheLevelEvents) {
  const std::size_t started = Level::OnStarted.Count();
  const std::size_t finished = Level::OnFinished.Count();
  ProgressBar* zone = MakeProgressBar();
  ProgressBar* second = MakeProgressBar();
  StorageUI* magazine = MakeStorage();
  LevelProgress* days = MakeDays(1);
  EXPECT_EQ(ProgressBar::Instance(), second);  // the last created wins
  EXPECT_EQ(Level::OnStarted.Count(), started + 4);
  EXPECT_EQ(Level::OnFinished.Count(), finished + 3);

  Level::OnFinished.Raise();  // slides running while they die
  for (host::Component* c : std::vector<host::Component*>{zone, second, magazine, days})
    w.world.Destroy(&c->gameObject());
  w.Frames(1);
  EXPECT_EQ(Level::OnStarted.Count(), started);
  EXPECT_EQ(Level::OnFinished.Count(), finished);
  EXPECT_EQ(ProgressBar::Instance(), nullptr);
  EXPECT_EQ(StorageUI::Instance(), nullptr);
  Level::OnStarted.Raise();
  Level::OnFinished.Raise();
  w.Seconds(1.0);
}

// The three bars as a scene file sets them up: every design-time setting by its content name.
TEST_F(HudTest, ContentSetsEveryDesignTimeSetting) {
  host::test::TempFolder content("hud_content");
  // A level list needs a level; this one is never played (no frame runs before the checks).
  std::ofstream(content.path() / "levels.json") << R"({"asset": "LevelStorage", "levelAssets": ["level.json"]})";
  std::ofstream(content.path() / "level.json")
      << R"({"asset": "PrefabBasedLevelAsset", "levelPrefab": {"prefab": "level.prefab.json", "component": "LevelController"}})";
  std::ofstream(content.path() / "level.prefab.json") << R"({"prefab": {"name": "L", "components": [{"type": "Level"}]}})";
  host::FolderContentSource folder(content.path());
  host::ContentLoader loader(w.world, folder);
  auto r = loader.LoadSceneText("hud.json", R"({"scene": "Hud", "objects": [
    {"name": "Game", "components": [{"type": "StateGameController", "levelStorage": "levels.json"}]},
    {"name": "ZoneBar", "components": [{"type": "RectTransform", "anchoredPosition": [5, -7]}, {"type": "Slider"},
      {"type": "ProgressBar", "progressText": {"object": "ZoneBar/Percent", "component": "Text"},
       "tileIcon": {"object": "ZoneBar/Icon", "component": "RawImage"}}],
     "children": [{"name": "Percent", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                  {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "RawImage"}]}]},
    {"name": "StorageBar", "components": [{"type": "RectTransform", "anchoredPosition": [-3, 2]}, {"type": "Slider"},
      {"type": "StorageUI", "countText": {"object": "StorageBar/Count", "component": "Text"},
       "infinityIcon": {"object": "StorageBar/Infinity"}}],
     "children": [{"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                  {"name": "Infinity"}]},
    {"name": "Days", "components": [{"type": "LevelProgress",
       "levelText": {"object": "Days/Day", "component": "Text"},
       "gameController": {"object": "Game", "component": "StateGameController"},
       "milestoneImages": [{"object": "Days/M0", "component": "Image"}, {"object": "Days/M1", "component": "Image"}],
       "checkedColor": [0, 1, 0, 1], "uncheckedColor": "#808080", "bonusText": {"object": "Days/Bonus"}}],
     "children": [{"name": "Day", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                  {"name": "M0", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                  {"name": "M1", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                  {"name": "Bonus"}]}
  ]})");
  ASSERT_TRUE(r) << r.error().message;
  auto* zone = r.value()[1]->GetComponent<ProgressBar>();
  auto* magazine = r.value()[2]->GetComponent<StorageUI>();
  auto* days = r.value()[3]->GetComponent<LevelProgress>();
  ASSERT_TRUE(zone && magazine && days);
  EXPECT_EQ(zone->progressText->gameObject().name(), "Percent");
  EXPECT_EQ(zone->tileIcon->gameObject().name(), "Icon");
  EXPECT_TRUE(NearV2(zone->startPos, {5, -7}));
  EXPECT_NE(zone->slider.Get(), nullptr);
  EXPECT_EQ(magazine->countText->gameObject().name(), "Count");
  EXPECT_EQ(magazine->infinityIcon->name(), "Infinity");
  EXPECT_TRUE(NearV2(magazine->startPos, {-3, 2}));
  EXPECT_EQ(days->gameController.Get(), r.value()[0]->GetComponent<StateGameController>());
  EXPECT_EQ(days->milestoneImages.size(), 2u);
  EXPECT_EQ(days->checkedColor, host::Color::Green());
  EXPECT_EQ(days->bonusText->name(), "Bonus");
  EXPECT_FLOAT_EQ(days->timer, -1.0f);
}

}  // namespace
