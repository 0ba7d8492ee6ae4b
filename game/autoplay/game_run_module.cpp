#include "game/autoplay/game_run_module.h"

#include <nlohmann/json.hpp>
#include <cstdlib>
#include <system_error>

#include "game/autoplay/autoplay_bot.h"
#include "game/economy/income_ui.h"
#include "game/economy/upgrade_button.h"
#include "game/flow/level.h"
#include "game/flow/state_game_controller.h"
#include "game/persistence/data_saver.h"
#include "game/rig/stamped_tile.h"
#include "game/rig/stamping_zone.h"
#include "host/app/summary.h"
#include "host/core/log.h"
#include "host/input/input.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"

GameRunModule::GameRunModule(ScreenCapture capture, Options options)
    : capture_(std::move(capture)), options_(std::move(options)) {}

GameRunModule::~GameRunModule() = default;

void GameRunModule::AddOptions(host::OptionSet& set) {
  const host::OptionId autoplay = set.AddFlag("--autoplay", options_.autoplay, "A built-in player bot drives");
  const host::OptionId shots = set.AddText(
      "--autoplay-shots", options_.autoplayShots,
      "With --autoplay: write factory.png, stamping.png, zone_finished.png and level_end.png (and station.png "
      "once the bot parks at an upgrade station) into the existing folder DIR",
      host::PathCheck::ExistingDirectory);
  set.Needs(shots, autoplay);
  set.AddInt("--levels", options_.levels, "Stop after N finished levels", host::NumberCheck::NonNegative());
}

host::Status GameRunModule::Attach(host::World& world, host::Platform& /*platform*/,
                                   const host::AppOptions& /*options*/) {
  const Options& options = options_;
  levelsLimit_ = options.levels;
  if (const char* m = std::getenv("STAMPGAME_LOG_MEMORY")) logMemory_ = *m != '\0' && *m != '0';
  paidAtAttach_ = StampedTile::PaidStampsTotal();
  purchasesAtAttach_ = UpgradeButton::PurchasesTotal();
  spentAtAttach_ = UpgradeButton::MoneySpentTotal();
  if (options.autoplay) {
    if (world.GetService<host::Input>() == nullptr) {
      return host::Status::Fail("autoplay.no_input", "the autoplay bot needs the input module attached before it");
    }
    if (!options.autoplayShots.empty()) {
      std::error_code ec;
      if (!std::filesystem::is_directory(options.autoplayShots, ec)) {
        return host::Status::Fail("autoplay.shots", "--autoplay-shots: not a folder: " + options.autoplayShots);
      }
      if (!capture_)
        return host::Status::Fail("autoplay.shots", "--autoplay-shots: this app cannot capture the screen");
      shotsDir_ = options.autoplayShots;
    }
    bot_ = std::make_unique<AutoplayBot>(world);
    bot_->Install();
  }
  return host::Status::Ok();
}

void GameRunModule::Detach(host::World& /*world*/) {
  if (!bot_) return;
  bot_->Uninstall();
  // A run stopped early (--frames, --seconds, a signal) leaves some moments unpictured: say which.
  if (shotsDir_.empty()) return;
  for (const char* name : {AutoplayBot::kShotFactory, AutoplayBot::kShotStamping, AutoplayBot::kShotZoneFinished,
                           AutoplayBot::kShotLevelEnd}) {
    if (!bot_->ShotTaken(name)) host::Log::Warning("autoplay.shot_missed: the run ended before {} was taken", name);
  }
}

void GameRunModule::AfterFrame(host::World& world) {
  if (bot_) {
    if (auto shot = bot_->TakeShotRequest(); shot && !shotsDir_.empty()) {
      const std::filesystem::path path = shotsDir_ / *shot;
      if (host::Status s = capture_(path); !s) {
        shotError_ = path.string() + ": " + s.error().message;
        host::Log::Error("autoplay.shot_failed: {}", shotError_);
      }
    }
  }
  if (!controller_) controller_ = world.FindObjectOfType<StateGameController>();
  StateGameController* gc = controller_.Get();
  if (gc == nullptr) return;
  // Counted after the frame: by then the state controller has stored the reached level.
  const bool ended = gc->CurrentState() == StateGameController::State::GameEnded;
  if (ended && !wasEnded_) {
    ++levelsFinished_;
    endedAt_ = world.time().unscaledTime();
    host::Log::Info("run.level_finished: {} so far (level index {})", levelsFinished_, gc->GetCurrentLevelIndex());
    // STAMPGAME_LOG_MEMORY=1: the resident memory at each level's end, for soak runs.
    if (logMemory_) {
      host::Log::Info("run.memory: {} kB resident after {} levels ({} kB heap in use)", host::ResidentMemoryKilobytes(),
                      levelsFinished_, host::HeapInUseKilobytes());
    }
  }
  wasEnded_ = ended;
  if (levelsLimit_ < 0 || levelsFinished_ < levelsLimit_ || world.quitRequested()) return;
  // The last level's end-of-level picture is waited for (a few seconds at most), not pressed past.
  const bool shotDue = bot_ && !shotsDir_.empty() && !bot_->ShotTaken(AutoplayBot::kShotLevelEnd);
  if (shotDue && world.time().unscaledTime() - endedAt_ < kEndShotWaitSeconds) return;
  world.Quit();
}

host::Status GameRunModule::Outcome() const {
  if (shotError_.empty()) return host::Status::Ok();
  return host::Status::Fail("autoplay.shot_failed", shotError_);
}

std::int64_t GameRunModule::cellsStamped() const { return StampedTile::PaidStampsTotal() - paidAtAttach_; }

void GameRunModule::AddFigures(nlohmann::json& j) const {
  j["levels_finished"] = levelsFinished_;
  const StateGameController* gc = controller_.Get();
  j["current_level_index"] = gc != nullptr && gc->CurrentSession() != nullptr ? gc->GetCurrentLevelIndex() : -1;
  const IncomeUI* income = IncomeUI::Instance();
  j["money"] = income != nullptr ? income->CurrentIncome() : 0;
  // The save record's money also holds what is still flying to the counter.
  const DataSaver* saver = DataSaver::Instance();
  j["money_saved"] = saver != nullptr ? saver->GetIncome() : 0;
  nlohmann::json upgrades = nlohmann::json::object();
  if (gc != nullptr) {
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
      for (const auto& cell : z->tiles()) stamped += cell && cell->stamped() ? 1 : 0;
      zones.push_back({{"name", z->gameObject().name()}, {"cells", z->tiles().size()}, {"stamped", stamped}});
    }
  }
  j["zones"] = zones;
  if (bot_) j["autoplay"] = {{"next_presses", bot_->nextPresses()}, {"refill_taps", bot_->refillTaps()}};
}
