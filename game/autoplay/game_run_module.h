#pragma once
// GameRunModule: the game's app module for a run as a whole. It declares the game's options
// (--autoplay, --autoplay-shots, --levels), counts finished levels (each entry into the
// end-of-level state, seen after the frame, when the reached level is stored) and the cells
// stamped with payment, stops the run with World::Quit after --levels N finished levels (with or
// without the bot; with the bot's screenshots, once its end-of-level picture is taken), adds the
// game's figures to the --summary, and with --autoplay runs the AutoplayBot, handing its
// screenshot requests to the app's screen capture (--autoplay-shots).
//
// Attach it after the input and user-interface modules: the bot takes the Input service's source.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "host/app/app_module.h"
#include "host/app/option_set.h"
#include "host/core/object.h"

class AutoplayBot;
class Level;
class StateGameController;

// The game's options, as the command line sets them.
struct GameRunOptions {
  bool autoplay = false;
  int levels = -1;                  // stop after this many finished levels (-1: no limit)
  std::string autoplayShots;        // folder the bot writes its screenshots into (with --autoplay)
  bool autoplayNoUpgrades = false;  // the bot never visits an upgrade station
  bool autoplayNoRefill = false;    // the bot never taps the rewarded refill button
};

class GameRunModule : public host::AppModule {
 public:
  // Writes a PNG of the frame just drawn to the path; the app provides it (the game cannot draw).
  using ScreenCapture = std::function<host::Status(const std::filesystem::path&)>;

  using Options = GameRunOptions;

  explicit GameRunModule(ScreenCapture capture = {}, Options options = {});
  ~GameRunModule() override;

  void AddOptions(host::OptionSet& set) override;
  host::Status Attach(host::World& world, host::Platform& platform, const host::AppOptions& options) override;
  void Detach(host::World& world) override;
  void AfterFrame(host::World& world) override;
  // Fails when a screenshot the bot asked for could not be written.
  host::Status Outcome() const override;
  // The game's figures: levels finished, current level index, money, upgrade levels, upgrades
  // bought and the money spent on them, cells stamped, and the figures of each finished level.
  void AddFigures(nlohmann::json& summary) const override;

  const Options& options() const { return options_; }

  int levelsFinished() const { return levelsFinished_; }
  // Cells stamped with payment since the module attached.
  std::int64_t cellsStamped() const;
  AutoplayBot* bot() const { return bot_.get(); }

 private:
  ScreenCapture capture_;
  Options options_;
  std::unique_ptr<AutoplayBot> bot_;
  std::filesystem::path shotsDir_;
  int levelsLimit_ = -1;
  int levelsFinished_ = 0;
  bool logMemory_ = false;  // STAMPGAME_LOG_MEMORY set: run.memory lines
  bool wasEnded_ = false;
  double endedAt_ = 0;  // unscaled seconds at the last level's end
  // Seconds the last level's end waits for the bot's end-of-level picture.
  static constexpr double kEndShotWaitSeconds = 3.0;
  std::int64_t paidAtAttach_ = 0;
  std::int64_t purchasesAtAttach_ = 0;
  std::int64_t spentAtAttach_ = 0;
  host::Ref<StateGameController> controller_;
  std::string shotError_;

  // One finished level's figures, for the summary's "levels".
  struct LevelFigures {
    int index = -1;
    std::string name;
    bool bonus = false;
    double seconds = 0;  // game time from the level's creation to its end
    std::int64_t cells = 0;
    std::int64_t stamped = 0;  // paid in this level
    std::int64_t earned = 0;   // money: the save record's change plus what was spent
    std::int64_t spent = 0;
    std::int64_t bought = 0;
    double botToFactory = 0;
    double botLoading = 0;
    double botStamping = 0;
    double botStation = 0;
  };
  // Where the running level started: the figures at its creation. A weak reference: the next
  // level may be created where the last one was.
  host::Ref<Level> levelSeen_;
  LevelFigures levelStart_;
  std::vector<LevelFigures> levelFigures_;
  // Takes the running level's start figures (a level just appeared).
  void StartLevelFigures(const host::World& world);
  // The running level's figures since its start.
  LevelFigures LevelFiguresNow(const host::World& world) const;
};
