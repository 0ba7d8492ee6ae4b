// Whole levels played by the autoplay bot through the real game executable, headless, with a
// fixed frame step: what the save file and the preference store hold afterwards, a run killed in
// the middle of a level and restarted, and the level list wrapping around.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/temp_folder.h"

extern char** environ;

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The fastest step that still steers well: 30 frames a second of game time.
constexpr const char* kFrameDt = "0.0333333";

struct Child {
  pid_t pid = -1;
};

// Starts the game with `args`, its output into `log`.
Child Start(const std::vector<std::string>& args, const fs::path& log) {
  std::vector<std::string> all{STAMPGAME_EXE};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  Child c;
  const int rc = posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) c.pid = -1;
  return c;
}

// The exit status, or 128 + the signal that ended it.
int Wait(const Child& c) {
  int status = 0;
  if (c.pid <= 0 || waitpid(c.pid, &status, 0) != c.pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

json ReadJson(const fs::path& p) {
  const std::string text = ReadText(p);
  return json::parse(text, nullptr, /*allow_exceptions=*/false);
}

class Scenario : public ::testing::Test {
 protected:
  host::test::TempFolder tmp{"scenario"};
  fs::path data = tmp / "data";

  std::vector<std::string> Args(std::vector<std::string> more) const {
    // A stalled bot ends at the game-time cap and fails on the figures instead of hanging; a test
    // may set its own limit.
    std::vector<std::string> a{"--headless", "--frame-dt", kFrameDt, "--seed", "1", "--data-dir", data.string()};
    if (std::find(more.begin(), more.end(), "--seconds") == more.end()) a.insert(a.end(), {"--seconds", "1200"});
    a.insert(a.end(), more.begin(), more.end());
    return a;
  }

  // Runs to the end and returns the summary (null when the run failed; the log is printed).
  json Run(const std::string& name, std::vector<std::string> more) {
    const fs::path summary = tmp / (name + ".summary.json");
    const fs::path log = tmp / (name + ".log");
    more.push_back("--summary");
    more.push_back(summary.string());
    const int status = Wait(Start(Args(std::move(more)), log));
    EXPECT_EQ(status, 0) << name << " log:\n" << ReadText(log);
    if (status != 0) return json();
    return ReadJson(summary);
  }

  json Save() const { return ReadJson(data / "SavedData.json"); }

  int ReachedLevel() const {
    const json prefs = ReadJson(data / "prefs.json");
    if (!prefs.is_object() || !prefs.contains("values") || !prefs["values"].contains("PLAYER_ACHIEVED_LEVEL")) {
      return -100;
    }
    return prefs["values"]["PLAYER_ACHIEVED_LEVEL"]["v"].get<int>();
  }
};

// What the upgrade levels a save record holds cost, at the game scene's prices: every level from
// 1 to the saved one was bought once (the bot never takes a free one).
std::int64_t SpentOnUpgrades(const json& save) {
  const json scene = ReadJson(GAME_SCENE);
  std::vector<const json*> open;
  for (const auto& o : scene["objects"]) open.push_back(&o);
  std::int64_t spent = 0;
  while (!open.empty()) {
    const json& o = *open.back();
    open.pop_back();
    if (o.contains("children")) {
      for (const auto& c : o["children"]) open.push_back(&c);
    }
    if (!o.contains("components")) continue;
    for (const auto& c : o["components"]) {
      if (c.value("type", "") != "UpgradeButton") continue;
      const std::string name = o["name"].get<std::string>().substr(0, o["name"].get<std::string>().find("Button"));
      int level = 1;
      for (const auto& u : save["savedUpgrades"]) {
        if (u["name"] == name) level = u["level"].get<int>();
      }
      const int start = c.value("startCost", 0);
      const float rate = c.value("compoundRate", 0.0f);
      for (int l = 1; l < level; ++l) {
        spent += c.value("costEvaluationType", "Simple") == "Compound"
                     ? static_cast<std::int64_t>(static_cast<float>(start) *
                                                 std::pow(1.0f + rate, static_cast<float>(l) - 1.0f))
                     : static_cast<std::int64_t>(start) * l;
      }
    }
  }
  return spent;
}

std::int64_t LevelCells(const json& summary) {
  std::int64_t n = 0;
  for (const auto& z : summary["zones"]) n += z["cells"].get<std::int64_t>();
  return n;
}

TEST_F(Scenario, FirstLevelFromAFreshDataFolderPaysEveryCellOnce) {
  const json s = Run("level1", {"--autoplay", "--levels", "1"});
  ASSERT_TRUE(s.is_object());
  EXPECT_EQ(s["levels_finished"], 1);
  EXPECT_EQ(s["current_level_index"], 0);
  const std::int64_t cells = LevelCells(s);
  ASSERT_GT(cells, 0);
  for (const auto& z : s["zones"]) EXPECT_EQ(z["stamped"], z["cells"]) << z.dump();
  EXPECT_EQ(s["cells_stamped"], cells);
  EXPECT_EQ(s["upgrades_bought"], 0);  // the first level has no upgrade station

  const json save = Save();
  ASSERT_TRUE(save.is_object());
  EXPECT_EQ(save["income"].get<std::int64_t>(), cells);
  EXPECT_TRUE(save["savedStampingZones"].empty()) << save.dump();
  EXPECT_EQ(ReachedLevel(), 0);
}

// The last zone's finish comes a second before the level ends: a run that stops in that second
// (here a normal stop at a game-time limit) must find the level won on the next start, not the
// level again with its cells empty.
TEST_F(Scenario, RunStoppedInTheSecondAfterTheLastZoneContinuesWithTheNextLevel) {
  // Where the level ends in a deterministic run; its last zone finished a second before.
  const json whole = Run("whole", {"--autoplay", "--levels", "1"});
  ASSERT_TRUE(whole.is_object());
  const double end = whole["game_seconds"].get<double>();
  const std::int64_t cells = LevelCells(whole);
  fs::remove_all(data);

  const double stop = end - 0.5;
  const json stopped = Run("stopped", {"--autoplay", "--seconds", std::to_string(stop)});
  ASSERT_TRUE(stopped.is_object());
  ASSERT_EQ(stopped["levels_finished"], 0) << "the run stopped after the level's end";
  ASSERT_EQ(stopped["cells_stamped"], cells) << "the run stopped before the last zone finished";
  EXPECT_EQ(ReachedLevel(), 0);
  EXPECT_EQ(Save()["income"].get<std::int64_t>(), cells);

  const json next = Run("next", {"--frames", "30"});
  ASSERT_TRUE(next.is_object());
  EXPECT_EQ(next["current_level_index"], 1);
  EXPECT_EQ(next["money"].get<std::int64_t>(), cells);
  EXPECT_EQ(ReachedLevel(), 0);
}

TEST_F(Scenario, RunKilledInTheSecondLevelResumesWithSavedCellsUnpaid) {
  ASSERT_TRUE(Run("level1", {"--autoplay", "--levels", "1"}).is_object());
  const std::int64_t firstLevelMoney = Save()["income"].get<std::int64_t>();

  // Play on until the save file holds some of the second level's cells, then kill the game.
  const Child c = Start(Args({"--autoplay"}), tmp / "killed.log");
  ASSERT_GT(c.pid, 0);
  json saved;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  bool found = false;
  while (!found && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    saved = Save();
    if (!saved.is_object()) continue;
    for (const auto& z : saved["savedStampingZones"]) found = found || z["stampedIndexes"].size() >= 3;
  }
  ::kill(c.pid, SIGKILL);
  EXPECT_EQ(Wait(c), 128 + SIGKILL);
  ASSERT_TRUE(found) << ReadText(tmp / "killed.log");
  // The file as the killed run left it (a later autosave may have replaced the one polled): still
  // in the middle of the second level, its money the first level's plus one unit per saved cell,
  // less what the upgrades it holds cost (the second level's station sells them).
  saved = Save();
  ASSERT_TRUE(saved.is_object());
  std::int64_t savedCells = 0;
  for (const auto& z : saved["savedStampingZones"]) savedCells += static_cast<std::int64_t>(z["stampedIndexes"].size());
  ASSERT_GT(savedCells, 0) << "the kill did not land in the middle of a level: " << saved.dump();
  const std::int64_t money = saved["income"].get<std::int64_t>();
  const std::int64_t spentBeforeKill = SpentOnUpgrades(saved);
  EXPECT_GT(spentBeforeKill, 0) << saved.dump();
  EXPECT_EQ(money, firstLevelMoney + savedCells - spentBeforeKill) << saved.dump();

  // Restart without the bot: the saved cells come back stamped and are not paid again.
  const json s = Run("restart", {"--frames", "30"});
  ASSERT_TRUE(s.is_object());
  EXPECT_EQ(s["current_level_index"], 1);
  EXPECT_EQ(s["money"].get<std::int64_t>(), money);
  EXPECT_EQ(s["cells_stamped"], 0);
  for (const auto& z : saved["savedStampingZones"]) {
    const std::set<int> indexes(z["stampedIndexes"].begin(), z["stampedIndexes"].end());
    bool seen = false;
    for (const auto& running : s["zones"]) {
      if (running["name"] != z["name"]) continue;
      seen = true;
      EXPECT_EQ(running["stamped"].get<std::size_t>(), indexes.size()) << z["name"];
    }
    EXPECT_TRUE(seen) << "zone " << z["name"] << " is not in the second level";
  }

  // The bot finishes the level: only the cells the killed run had not stamped are paid.
  const json rest = Run("finish", {"--autoplay", "--levels", "1"});
  ASSERT_TRUE(rest.is_object());
  EXPECT_EQ(rest["levels_finished"], 1);
  EXPECT_EQ(rest["current_level_index"], 1);
  EXPECT_EQ(rest["cells_stamped"].get<std::int64_t>(), LevelCells(rest) - savedCells);
  EXPECT_EQ(Save()["income"].get<std::int64_t>(),
            firstLevelMoney + LevelCells(rest) - spentBeforeKill - rest["money_spent"].get<std::int64_t>());
  EXPECT_EQ(SpentOnUpgrades(Save()), spentBeforeKill + rest["money_spent"].get<std::int64_t>());
  EXPECT_TRUE(Save()["savedStampingZones"].empty());
  EXPECT_EQ(ReachedLevel(), 1);
}

// A closed terminal sends a hang-up: the run ends as on a terminate, with exit 0, the summary and a
// save that holds the money the run had earned.
TEST_F(Scenario, HangUpEndsTheRunNormallyAndSaves) {
  const fs::path summary = tmp / "hup.summary.json";
  const fs::path log = tmp / "hup.log";
  const Child c = Start(Args({"--autoplay", "--summary", summary.string()}), log);
  ASSERT_GT(c.pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ReadText(log).find("app.start") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ::kill(c.pid, SIGHUP);
  ASSERT_EQ(Wait(c), 0) << ReadText(log);
  const json s = ReadJson(summary);
  ASSERT_TRUE(s.is_object()) << ReadText(log);
  const json save = Save();
  ASSERT_TRUE(save.is_object());
  EXPECT_EQ(save["income"], s["money_saved"]);  // money still in flight to the counter is saved too
  EXPECT_GE(save["income"].get<std::int64_t>(), s["money"].get<std::int64_t>());
}

TEST_F(Scenario, FourLevelsAndTheFirstBonusLevelInARow) {
  const json s = Run("five", {"--autoplay", "--levels", "5"});
  ASSERT_TRUE(s.is_object());
  EXPECT_EQ(s["levels_finished"], 5);
  EXPECT_EQ(s["current_level_index"], 4);
  EXPECT_EQ(ReachedLevel(), 4);
  // Stations from the second level on: money buys upgrades, and the save holds what was bought.
  EXPECT_GT(s["upgrades_bought"].get<int>(), 0);
  EXPECT_EQ(Save()["income"].get<std::int64_t>(),
            s["cells_stamped"].get<std::int64_t>() - s["money_spent"].get<std::int64_t>());
  EXPECT_EQ(SpentOnUpgrades(Save()), s["money_spent"].get<std::int64_t>());
  int bought = 0;
  const json save = Save();
  for (const auto& [name, level] : s["upgrade_levels"].items()) {
    int saved = 1;
    for (const auto& u : save["savedUpgrades"]) {
      if (u["name"] == name) saved = u["level"].get<int>();
    }
    EXPECT_EQ(saved, level.get<int>()) << name;
    bought += level.get<int>() - 1;
  }
  EXPECT_EQ(bought, s["upgrades_bought"].get<int>());
  // The bonus level ended at its finish line, with part of its pool stamped on the way.
  ASSERT_EQ(s["zones"].size(), 1u);
  EXPECT_EQ(s["zones"][0]["name"], "Bonus_Pool");
  EXPECT_GT(s["zones"][0]["stamped"].get<int>(), 0);
  EXPECT_LT(s["zones"][0]["stamped"], s["zones"][0]["cells"]);

  // One entry a finished level in the summary, the last the bonus level.
  ASSERT_EQ(s["levels"].size(), 5u);
  EXPECT_TRUE(s["levels"][4]["bonus"].get<bool>());
  std::int64_t earned = 0;
  for (const auto& l : s["levels"]) earned += l["money_earned"].get<std::int64_t>();
  EXPECT_EQ(earned, s["cells_stamped"].get<std::int64_t>());
}

// --autoplay-no-refill (the ladder's tuning runs): the bot leaves the rewarded refill alone and the
// factory loads every tile; by default it taps the refill when the magazine runs dry on the way.
TEST_F(Scenario, WithoutTheRefillTheBotLoadsEveryTileAtTheFactory) {
  const json taken = Run("taken", {"--autoplay", "--levels", "2"});
  ASSERT_TRUE(taken.is_object());
  EXPECT_GT(taken["autoplay"]["refill_taps"].get<int>(), 0);
  fs::remove_all(data);
  fs::create_directories(data);
  const json left = Run("left", {"--autoplay", "--autoplay-no-refill", "--levels", "2"});
  ASSERT_TRUE(left.is_object());
  EXPECT_EQ(left["autoplay"]["refill_taps"], 0);
  ASSERT_EQ(left["levels"].size(), 2u);
  for (const auto& l : left["levels"]) EXPECT_EQ(l["cells_stamped"], l["cells"]) << l.dump();
}

// The whole ladder at a cheap frame step: twelve playable levels and two bonus levels, each
// finished with every cell of a playable level stamped, then the list wraps to the first level.
TEST_F(Scenario, TheWholeLadderFinishesAllFourteenLevelsThenWraps) {
  const fs::path summary = tmp / "ladder.summary.json";
  const fs::path log = tmp / "ladder.log";
  const int status = Wait(Start({"--headless", "--frame-dt", "0.05", "--seed", "1", "--data-dir", data.string(),
                                 "--seconds", "3600", "--autoplay", "--levels", "14", "--summary", summary.string()},
                                log));
  ASSERT_EQ(status, 0) << ReadText(log);
  const json s = ReadJson(summary);
  ASSERT_TRUE(s.is_object());
  EXPECT_EQ(s["levels_finished"], 14);
  EXPECT_EQ(ReachedLevel(), 13);
  ASSERT_EQ(s["levels"].size(), 14u);
  int bonus = 0;
  for (std::size_t i = 0; i < 14; ++i) {
    const json& l = s["levels"][i];
    EXPECT_EQ(l["index"], static_cast<int>(i));
    if (l["bonus"].get<bool>()) {
      ++bonus;
      continue;
    }
    EXPECT_EQ(l["cells_stamped"], l["cells"]) << l.dump();
  }
  EXPECT_EQ(bonus, 2);
  EXPECT_GT(s["upgrades_bought"].get<int>(), 0);

  const json next = Run("next", {"--frames", "5"});
  ASSERT_TRUE(next.is_object());
  EXPECT_EQ(next["current_level_index"], 0);
}

}  // namespace
