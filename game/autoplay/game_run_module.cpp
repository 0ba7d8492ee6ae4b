/*
 * Follows a run from attach to detach and turns process-wide running totals into figures for the
 * run and for each level. Attach takes the run's baselines and sets up the bot; from then on
 * AfterFrame does the work once a frame. It writes the bot's pending screenshot, takes a baseline
 * when a new level appears, closes that level's record on entry into the ended state, and last
 * decides whether to quit. AddFigures and Outcome only read what was gathered, so they can be
 * called after Detach has taken the bot out of the world.
 */
#include "game/autoplay/game_run_module.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <system_error>

#include "game/autoplay/autoplay_bot.h"
#include "game/economy/income_ui.h"
#include "game/economy/upgrade_button.h"
#include "game/flow/level.h"
#include "game/flow/state_game_controller.h"
#include "game/persistence/data_saver.h"
#include "game/rig/stamped_tile.h"
#include "game/rig/stamping_zone.h"
#include "game/vehicle/player_controller.h"
#include "host/app/summary.h"
#include "host/core/log.h"
#include "host/input/input.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"

GameRunModule::GameRunModule(ScreenCapture capture, Options options)
    : capture_(std::move(capture)), options_(std::move(options)) {}

// Defined here, where AutoplayBot is a complete type; the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
GameRunModule::~GameRunModule() = default;

void GameRunModule::AddOptions(host::OptionSet& set) {
  const host::OptionId autoplay = set.AddFlag("--autoplay", options_.autoplay, "A built-in player bot drives");
  const host::OptionId shots = set.AddText(
      "--autoplay-shots", options_.autoplayShots,
      "With --autoplay: write factory.png, stamping.png, zone_finished.png and level_end.png (and station.png "
      "once the bot parks at an upgrade station) into the existing folder DIR",
      host::PathCheck::ExistingDirectory);
  // A screenshot folder means nothing without the bot, so the option is tied to --autoplay; the
  // two switches below are tied the same way.
  set.Needs(shots, autoplay);
  const host::OptionId noUpgrades =
      set.AddFlag("--autoplay-no-upgrades", options_.autoplayNoUpgrades,
                  "With --autoplay: the bot never visits an upgrade station (a level's time without upgrades)");
  set.Needs(noUpgrades, autoplay);
  const host::OptionId noRefill = set.AddFlag(
      "--autoplay-no-refill", options_.autoplayNoRefill,
      "With --autoplay: the bot never taps the rewarded refill, so the factory loads every tile (a level's time "
      "that does not hang on the ad's fill draws)");
  set.Needs(noRefill, autoplay);
  // Not tied to --autoplay, since levels are counted with or without the bot. No limit (-1) comes
  // only from the default, as negative numbers are refused here. With 0 the test in AfterFrame (0
  // finished is not below 0) already holds before any level has ended.
  set.AddInt("--levels", options_.levels, "Stop after N finished levels", host::NumberCheck::NonNegative());
}

host::Status GameRunModule::Attach(host::World& world, host::Platform& /*platform*/,
                                   const host::AppOptions& /*options*/) {
  const Options& options = options_;
  levelsLimit_ = options.levels;
  // Unset, empty or starting with '0' all leave the memory lines off.
  if (const char* m = std::getenv("STAMPGAME_LOG_MEMORY")) logMemory_ = *m != '\0' && *m != '0';
  // These totals are static and may already be above zero, so the run's own figures are the
  // differences from the values taken here.
  paidAtAttach_ = StampedTile::PaidStampsTotal();
  purchasesAtAttach_ = UpgradeButton::PurchasesTotal();
  spentAtAttach_ = UpgradeButton::MoneySpentTotal();
  if (options.autoplay) {
    if (world.GetService<host::Input>() == nullptr) {
      return host::Status::Fail("autoplay.no_input", "the autoplay bot needs the input module attached before it");
    }
    if (!options.autoplayShots.empty()) {
      // The error_code overload reports a missing or unreadable path as false instead of throwing,
      // so it ends in a failed Status like the other checks.
      std::error_code ec;
      if (!std::filesystem::is_directory(options.autoplayShots, ec)) {
        return host::Status::Fail("autoplay.shots", "--autoplay-shots: not a folder: " + options.autoplayShots);
      }
      // Calling an empty std::function throws. shotsDir_ is set only past this test, which is why
      // AfterFrame may call capture_ without looking at it again.
      if (!capture_)
        return host::Status::Fail("autoplay.shots", "--autoplay-shots: this app cannot capture the screen");
      shotsDir_ = options.autoplayShots;
    }
    bot_ = std::make_unique<AutoplayBot>(world);
    // Both switches are set before Install, so the bot already has them at its first step.
    bot_->SetBuysUpgrades(!options.autoplayNoUpgrades);
    bot_->SetTakesRefills(!options.autoplayNoRefill);
    bot_->Install();
  }
  return host::Status::Ok();
}

void GameRunModule::Detach(host::World& world) {
  // Where the run left the vehicle: what a test of real pointer input reads (the browser's drag test).
  if (const PlayerController* player = world.FindObjectOfType<PlayerController>()) {
    const host::Vector3 p = player->transform().position();
    host::Log::Info("run.vehicle_position: x {:.3f}, z {:.3f}", p.x, p.z);
  }
  if (!bot_) return;
  // The bot is uninstalled but not destroyed: ShotTaken below and the press and tap counts in
  // AddFigures are still read from it.
  bot_->Uninstall();
  // A run stopped early (--frames, --seconds, a signal) leaves some moments unpictured: say which.
  if (shotsDir_.empty()) return;
  // Only these four moments are expected of a run. The station, pool and indicator pictures depend
  // on the level or on chance, so their absence is not reported.
  for (const char* name : {AutoplayBot::kShotFactory, AutoplayBot::kShotStamping, AutoplayBot::kShotZoneFinished,
                           AutoplayBot::kShotLevelEnd}) {
    if (!bot_->ShotTaken(name)) host::Log::Warning("autoplay.shot_missed: the run ended before {} was taken", name);
  }
}

void GameRunModule::AfterFrame(host::World& world) {
  if (bot_) {
    // The request is taken even when no folder was given, and is then dropped.
    if (auto shot = bot_->TakeShotRequest(); shot && !shotsDir_.empty()) {
      const std::filesystem::path path = shotsDir_ / *shot;
      // A failed write does not stop the run. The message is kept for Outcome, which turns it into
      // a failed result at the end; a later failure replaces an earlier one.
      if (host::Status s = capture_(path); !s) {
        shotError_ = path.string() + ": " + s.error().message;
        host::Log::Error("autoplay.shot_failed: {}", shotError_);
      }
    }
  }
  // Searched for only while the reference is empty, so a scene search is not repeated each frame
  // once the controller is found. Until then the function returns below, before levels are counted
  // or the limit is tested.
  if (!controller_) controller_ = world.FindObjectOfType<StateGameController>();
  StateGameController* gc = controller_.Get();
  if (gc == nullptr) return;
  // Must come before the end check, so that a level's figures are measured from its own start and
  // not from the level before it.
  if (Level* level = Level::Instance(); level != nullptr && level != levelSeen_.Get()) {
    levelSeen_ = level;
    StartLevelFigures(world);
  }
  // Counted after the frame: by then the state controller has stored the reached level.
  const bool ended = gc->CurrentState() == StateGameController::State::GameEnded;
  // The ended state lasts many frames; only the change from not ended to ended counts, so a level
  // is recorded once. wasEnded_ is updated after this block for the next frame's comparison.
  if (ended && !wasEnded_) {
    ++levelsFinished_;
    LevelFigures f = LevelFiguresNow(world);
    f.index = gc->GetCurrentLevelIndex();
    host::Log::Info(
        "run.level_figures: level index {} ({}) in {:.1f} s, {} of {} cells, {} earned, {} spent on {} upgrades",
        f.index, f.name, f.seconds, f.stamped, f.cells, f.earned, f.spent, f.bought);
    levelFigures_.push_back(std::move(f));
    // Unscaled time, so the wait for the last picture runs out even if game time is slowed or
    // stopped.
    endedAt_ = world.time().unscaledTime();
    host::Log::Info("run.level_finished: {} so far (level index {})", levelsFinished_, gc->GetCurrentLevelIndex());
    // STAMPGAME_LOG_MEMORY=1: the resident memory, live heap and world objects at each level's end, for soak runs.
    if (logMemory_) {
      host::Log::Info("run.memory: {} kB resident after {} levels ({} kB heap in use, {} objects)",
                      host::ResidentMemoryKilobytes(), levelsFinished_, host::HeapInUseKilobytes(), world.objectCount());
    }
  }
  wasEnded_ = ended;
  // The quitRequested test keeps Quit from being called again in frames that still run after the
  // request.
  if (levelsLimit_ < 0 || levelsFinished_ < levelsLimit_ || world.quitRequested()) return;
  // The last level's end-of-level picture is waited for (a few seconds at most), not pressed past.
  const bool shotDue = bot_ && !shotsDir_.empty() && !bot_->ShotTaken(AutoplayBot::kShotLevelEnd);
  // For example, with the last level ended at 120.0 s and no picture yet, the run goes on until
  // 123.0 s and then quits without it. A picture taken at an earlier level's end counts too, and
  // then there is no wait.
  if (shotDue && world.time().unscaledTime() - endedAt_ < kEndShotWaitSeconds) return;
  world.Quit();
}

// Fills the record with absolute totals, not differences; LevelFiguresNow subtracts them. Name,
// index, bonus and cells keep their defaults here because they are read at the end.
void GameRunModule::StartLevelFigures(const host::World& world) {
  levelStart_ = {};
  levelStart_.seconds = world.time().time();
  levelStart_.stamped = StampedTile::PaidStampsTotal();
  const DataSaver* saver = DataSaver::Instance();
  levelStart_.earned = saver != nullptr ? saver->GetIncome() : 0;
  levelStart_.spent = UpgradeButton::MoneySpentTotal();
  levelStart_.bought = UpgradeButton::PurchasesTotal();
  if (bot_) {
    levelStart_.botToFactory = bot_->seconds().toFactory;
    levelStart_.botLoading = bot_->seconds().loading;
    levelStart_.botStamping = bot_->seconds().stamping;
    levelStart_.botStation = bot_->seconds().station;
  }
}

GameRunModule::LevelFigures GameRunModule::LevelFiguresNow(const host::World& world) const {
  LevelFigures f;
  if (const Level* level = Level::Instance()) {
    f.name = level->gameObject().name();
    f.bonus = Level::IsBonusLevel();
    for (const auto& z : level->stampingZones) {
      // Counts every cell slot of the level's zones, stamped or not, so it is the total that the
      // stamped figure is compared with.
      if (z) f.cells += static_cast<std::int64_t>(z->tiles().size());
    }
  }
  f.seconds = world.time().time() - levelStart_.seconds;
  f.stamped = StampedTile::PaidStampsTotal() - levelStart_.stamped;
  f.spent = UpgradeButton::MoneySpentTotal() - levelStart_.spent;
  f.bought = UpgradeButton::PurchasesTotal() - levelStart_.bought;
  const DataSaver* saver = DataSaver::Instance();
  // Spending lowers the saved balance, so it is added back. With 500 at the start, 620 now and 80
  // spent, the level earned 620 - 500 + 80 = 200. f.spent therefore has to be set before this
  // line.
  f.earned = (saver != nullptr ? saver->GetIncome() : 0) - levelStart_.earned + f.spent;
  if (bot_) {
    f.botToFactory = bot_->seconds().toFactory - levelStart_.botToFactory;
    f.botLoading = bot_->seconds().loading - levelStart_.botLoading;
    f.botStamping = bot_->seconds().stamping - levelStart_.botStamping;
    f.botStation = bot_->seconds().station - levelStart_.botStation;
  }
  return f;
}

host::Status GameRunModule::Outcome() const {
  if (shotError_.empty()) return host::Status::Ok();
  return host::Status::Fail("autoplay.shot_failed", shotError_);
}

std::int64_t GameRunModule::cellsStamped() const { return StampedTile::PaidStampsTotal() - paidAtAttach_; }

void GameRunModule::AddFigures(nlohmann::json& j) const {
  j["levels_finished"] = levelsFinished_;
  const StateGameController* gc = controller_.Get();
  // -1 stands for no controller or no session, as the level index is asked for only when a session
  // exists.
  j["current_level_index"] = gc != nullptr && gc->CurrentSession() != nullptr ? gc->GetCurrentLevelIndex() : -1;
  const IncomeUI* income = IncomeUI::Instance();
  j["money"] = income != nullptr ? income->CurrentIncome() : 0;
  // The save record's money also holds what is still flying to the counter.
  const DataSaver* saver = DataSaver::Instance();
  j["money_saved"] = saver != nullptr ? saver->GetIncome() : 0;
  nlohmann::json upgrades = nlohmann::json::object();
  if (gc != nullptr) {
    // The world is reached through the controller, as this function is not given one; without a
    // controller the object stays empty. Buttons are keyed by name, so unnamed ones are skipped
    // and of two with the same name the later one stays.
    for (const UpgradeButton* b : gc->gameObject().world().FindObjectsOfType<UpgradeButton>(true)) {
      if (!b->upgradeName.empty()) upgrades[b->upgradeName] = b->GetCurrentLevel();
    }
  }
  j["upgrade_levels"] = upgrades;
  // Levels bought with money in this run (free ones from ads are not purchases).
  j["upgrades_bought"] = UpgradeButton::PurchasesTotal() - purchasesAtAttach_;
  j["money_spent"] = UpgradeButton::MoneySpentTotal() - spentAtAttach_;
  j["cells_stamped"] = cellsStamped();
  // The running level's zones: cells and how many of them are stamped.
  nlohmann::json zones = nlohmann::json::array();
  if (const Level* level = Level::Instance()) {
    for (const auto& z : level->stampingZones) {
      if (!z) continue;
      std::size_t stamped = 0;
      // An empty cell slot is never counted as stamped, though it is part of the "cells" size.
      for (const auto& cell : z->tiles()) stamped += cell && cell->stamped() ? 1 : 0;
      zones.push_back({{"name", z->gameObject().name()}, {"cells", z->tiles().size()}, {"stamped", stamped}});
    }
  }
  j["zones"] = zones;
  if (bot_) j["autoplay"] = {{"next_presses", bot_->nextPresses()}, {"refill_taps", bot_->refillTaps()}};
  // Each finished level, in play order.
  nlohmann::json levels = nlohmann::json::array();
  // A level still running when the run stops has no entry here; its progress shows only in
  // "zones".
  for (const LevelFigures& f : levelFigures_) {
    nlohmann::json l = {{"index", f.index},         {"name", f.name},         {"bonus", f.bonus},
                        {"seconds", f.seconds},     {"cells", f.cells},       {"cells_stamped", f.stamped},
                        {"money_earned", f.earned}, {"money_spent", f.spent}, {"upgrades_bought", f.bought}};
    if (bot_) {
      l["bot_seconds"] = {{"to_factory", f.botToFactory},
                          {"loading", f.botLoading},
                          {"stamping", f.botStamping},
                          {"station", f.botStation}};
    }
    levels.push_back(std::move(l));
  }
  j["levels"] = levels;
}
