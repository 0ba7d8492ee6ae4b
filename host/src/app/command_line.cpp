#include "host/app/command_line.h"

#include <CLI/CLI.hpp>

namespace host {

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine out;
  AppOptions& o = out.options;
  CLI::App app{"Stamp Rally: steer the stamping vehicle, stamp every cell, upgrade, move on."};
  app.allow_extras(false);
  app.add_flag("--headless", o.headless, "No window and no audio device; everything else runs");
  app.add_option("--data-dir", o.dataDir, "Folder of the save file and the preference store");
  app.add_option("--content", o.contentDir, "Content folder, or content archive (.zip)")->check(CLI::ExistingPath);
  app.add_option("--scene", o.scene, "Scene to start, a path inside the content folder");
  auto* autoplay = app.add_flag("--autoplay", o.autoplay, "A built-in player bot drives");
  app.add_option("--autoplay-shots", o.autoplayShots,
                 "With --autoplay: write factory.png, stamping.png, zone_finished.png and level_end.png "
                 "into the existing folder DIR")
      ->check(CLI::ExistingDirectory)
      ->needs(autoplay);
  app.add_option("--levels", o.levels, "Stop after N finished levels")->check(CLI::NonNegativeNumber);
  app.add_option("--seconds", o.seconds, "Stop after S seconds of game time")->check(CLI::NonNegativeNumber);
  app.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
  app.add_option("--frame-dt", o.frameDt, "Every frame advances game time by DT seconds")
      ->check(CLI::Range(0.0001, 1.0));
  auto* seed = app.add_option("--seed", o.seed, "Seed of the random source");
  app.add_option("--summary", o.summary, "Write a JSON summary at exit to FILE, or - for stdout");
  app.add_option("--screenshot", o.screenshot, "Write a PNG of the frame at --screenshot-at to FILE");
  app.add_option("--screenshot-at", o.screenshotAt, "Game time of the screenshot")->check(CLI::NonNegativeNumber);
  app.add_option("--record-input", o.recordInput, "Record the input to FILE (replay it with --replay-input)");
  app.add_option("--replay-input", o.replayInput, "Play the input recorded in FILE")->check(CLI::ExistingFile);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    out.exitCode = code == 0 ? 0 : 2;
    return out;
  }
  o.seedSet = seed->count() > 0;
  return out;
}

}  // namespace host
