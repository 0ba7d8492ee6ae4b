// The level list: index mapping per end-of-level behaviour, identity lookup, and invalid lists.
#include <gtest/gtest.h>

#include <optional>

#include "flow_fixture.h"
#include "game/flow/prefab_based_level_asset.h"
#include "host/core/log.h"

namespace {

using Behaviour = LevelStorage::EndOfLevelBehaviour;

class FlowLevelStorage : public FlowFixture {};

TEST_F(FlowLevelStorage, MapsIndexesByBehaviour) {
  auto storage = Storage();
  ASSERT_EQ(storage->levelAssets.size(), 3u);
  struct Case {
    int index;
    std::optional<int> stay;  // nullopt: out-of-range error
    std::optional<int> loopBack;
  };
  // With three levels, Stay clamps to 0..2, so -2 gives 0 and 7 gives 2. LoopBack wraps past the
  // end by remainder: 3 gives 0, 4 gives 1, and 7 gives 7 % 3 = 1. It does not wrap below zero, so
  // -1 and -2 are errors.
  const Case cases[] = {
      {-2, 0, std::nullopt}, {-1, 0, std::nullopt}, {0, 0, 0}, {2, 2, 2}, {3, 2, 0}, {4, 2, 1}, {7, 2, 1}};
  for (const Case& c : cases) {
    for (auto [behaviour, expected] :
         {std::pair{Behaviour::Stay, c.stay}, std::pair{Behaviour::LoopBack, c.loopBack}}) {
      SCOPED_TRACE(::testing::Message() << "index " << c.index << " behaviour " << static_cast<int>(behaviour));
      // A fresh capture for each combination, so the counts below cover a single GetLevel call.
      host::test::LogCapture log;
      std::shared_ptr<LevelAsset> level = storage->GetLevel(c.index, behaviour);
      if (expected) {
        // Compares shared pointers: the result must be the listed asset itself, not an equal copy.
        EXPECT_EQ(level, storage->levelAssets[static_cast<std::size_t>(*expected)]);
        EXPECT_EQ(log.Count(host::LogLevel::Error), 0u);
      } else {
        EXPECT_EQ(level, nullptr);
        EXPECT_EQ(log.Count(host::LogLevel::Error, "flow.level_index"), 1u);
      }
    }
  }
}

TEST_F(FlowLevelStorage, UnknownBehaviourKeepsTheIndexAndEmptyStorageAlwaysFails) {
  auto storage = Storage();
  // A value that is neither Stay nor LoopBack. The index is then used unmapped: 1 finds the second
  // level, while 3 lies past the end of a three-level list and yields null.
  const auto other = static_cast<Behaviour>(7);
  EXPECT_EQ(storage->GetLevel(1, other), storage->levelAssets[1]);
  EXPECT_EQ(storage->GetLevel(3, other), nullptr);

  // Content cannot hold an empty list (below); code can.
  auto empty = std::make_shared<LevelStorage>();
  // Created after the failing lookup above so that its error is not counted. Three behaviours
  // times three indexes give the 9 errors expected below.
  host::test::LogCapture log;
  for (Behaviour b : {Behaviour::Stay, Behaviour::LoopBack, other}) {
    for (int index : {-1, 0, 1}) EXPECT_EQ(empty->GetLevel(index, b), nullptr);
  }
  EXPECT_EQ(log.Count(host::LogLevel::Error, "flow.level_index"), 9u);
}

TEST_F(FlowLevelStorage, AListFileWithoutLevelsIsBadContent) {
  auto r = loader->Load<LevelStorage>("levels/empty.json");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message,
            "levels/empty.json: field 'levelAssets': the level list needs at least one level");
}

TEST_F(FlowLevelStorage, IndexOfAnAssetIsItsFirstPositionByIdentity) {
  auto storage = Storage();
  // The second asset is now listed at both 1 and 3, and the lookup must return 1. An asset outside
  // the list and a null pointer both give -1.
  storage->levelAssets.push_back(storage->levelAssets[1]);
  EXPECT_EQ(storage->GetLevelIndex(storage->levelAssets[1].get()), 1);
  EXPECT_EQ(storage->GetLevelIndex(storage->levelAssets[2].get()), 2);
  EXPECT_EQ(storage->GetLevelIndex(Asset("levels/lost_level.json").get()), -1);
  EXPECT_EQ(storage->GetLevelIndex(nullptr), -1);
}

}  // namespace

namespace {

class FlowLevelAsset : public FlowFixture {};

TEST_F(FlowLevelAsset, PrefabAssetClonesAtOnceAndDestroysAtTheEndOfTheFrame) {
  auto asset = std::dynamic_pointer_cast<PrefabBasedLevelAsset>(Asset("levels/level_b.json"));
  ASSERT_NE(asset, nullptr);
  EXPECT_TRUE(asset->CanBeLoadedImmediately());
  EXPECT_TRUE(asset->CanBeUnloadedImmediately());
  auto load = asset->LoadLevelAsync();
  // The operation is finished as soon as it is returned, so the level can be read without running
  // a frame.
  EXPECT_TRUE(load->Finished());
  EXPECT_EQ(load->GetProgress(), 1.0f);
  LevelController* level = load->GetLevelController();
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->hasAwoken()) << "the clone's creation steps ran inside the load";
  EXPECT_FALSE(level->gameObject().isTemplate());
  EXPECT_EQ(level->gameObject().name(), "LevelB");
  EXPECT_NE(level, asset->levelPrefab.Get());

  // A ref rather than the raw pointer, because the level is looked at again after its destruction.
  host::Ref<LevelController> ref = level;
  auto unload = asset->UnLoadLevelAsync(level);
  EXPECT_TRUE(unload->Finished());
  EXPECT_EQ(unload->GetProgress(), 1.0f);
  EXPECT_NE(ref.Get(), nullptr) << "destruction is deferred";
  w.Frames(1);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_NE(asset->levelPrefab.Get(), nullptr) << "the template stays";
  asset->UnLoadLevelImmediately(nullptr);  // harmless
}

TEST_F(FlowLevelAsset, AssetWithoutPrefabFailsTheLoadAndTheSwitchKeepsTheSession) {
  auto broken = std::make_shared<PrefabBasedLevelAsset>();
  host::test::LogCapture log;
  EXPECT_EQ(broken->LoadLevelImmediately(), nullptr);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "flow.no_level_prefab"), 1u);

  StateGameController* c = MakeController(Storage());
  c->StartNextLevel();
  w.Frames(1);
  // Kept only to compare identity: a failed load must leave this same session object in place, not
  // an equivalent new one.
  const GameSession* before = c->CurrentSession();
  c->StartLevel(broken);
  w.Frames(3);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "flow.level_load_failed"), 1u);
  EXPECT_EQ(c->CurrentSession(), before);
  // The runner is free again: the next request switches.
  c->StartNextLevel();
  w.Frames(3);
  // Level A was started but never ended, so no progress was stored and the next level is still A.
  EXPECT_EQ(RunningLabel(), "A");
}

}  // namespace
