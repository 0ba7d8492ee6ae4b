/*
 * Connects the input system to a world for one run. Attach picks where events come from, a
 * recording to replay or else the window, optionally adds a recorder, and only then registers the
 * input as a system and a service. Detach stops the sampling and writes the recording out. The
 * input gets plain pointers to a source and recorder that the module owns, so both must outlive
 * their use.
 */
#include "host/input/input_module.h"

#include <cmath>
#include <filesystem>

#include "host/app/platform.h"
#include "host/app/screen.h"
#include "host/core/log.h"

namespace host {

Status InputModule::Attach(World& world, Platform& platform, const AppOptions& options) {
  if (!options.replayInput.empty()) {
    auto rec = InputRecording::Load(options.replayInput);
    if (!rec) return rec.error();
    const InputRecording& r = rec.value();
    // A frameDt of 0 in the recording means no fixed step was given, which gets its own warning
    // below. A mismatch only warns; the replay still goes ahead.
    if (r.frameDt > 0 && std::fabs(r.frameDt - options.frameDt) > 1e-12) {
      Log::Warning("input.replay_mismatch: recorded with --frame-dt {}, replayed with {}: the run will differ",
                   r.frameDt, options.frameDt);
    } else if (r.frameDt <= 0) {
      Log::Warning("input.replay_mismatch: recorded without --frame-dt: frame times do not replay exactly");
    }
    // Differs when just one side has a seed, or when both have one and the values are unequal; two
    // unseeded runs pass without a warning.
    if (r.seed.has_value() != options.seedSet || (r.seed && *r.seed != options.seed)) {
      Log::Warning("input.replay_mismatch: recorded with another --seed: the run will differ");
    }
    Screen& screen = world.screen();
    if (r.screenWidth > 0 && (r.screenWidth != screen.width() || r.screenHeight != screen.height())) {
      if (platform.hasWindow()) {
        Log::Warning("input.replay_mismatch: recorded on a {}x{} screen, playing on {}x{}", r.screenWidth,
                     r.screenHeight, screen.width(), screen.height());
      } else {
        // Headless has no real screen: take the recorded one so layouts and positions match.
        screen.SetSize(r.screenWidth, r.screenHeight);
      }
    }
    auto script = std::make_unique<ScriptedInputSource>();
    r.FillSource(*script);
    source_ = std::move(script);
    Log::Info("input: replaying {} events over {} frames from {}", r.entries.size(), r.frames, options.replayInput);
  } else if (platform.hasWindow() && windowSource_) {
    source_ = windowSource_(world);
  }
  // May be null when there is neither a replay nor a window source; SampleInput then runs its
  // frames with no events.
  input_.SetSource(source_.get());
  if (!options.recordInput.empty()) {
    // Refused now rather than after the whole run, when the recording could not be written.
    const auto folder = std::filesystem::path(options.recordInput).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
      return Status::Fail("input.record_failed",
                          fmt::format("input.record_failed: {}: the folder does not exist", options.recordInput));
    }
    std::optional<std::uint64_t> seed;
    if (options.seedSet) seed = options.seed;
    // The size is read after a headless replay may have changed the screen, so recording during a
    // replay stores the size actually played on.
    recorder_ = std::make_unique<InputRecorder>(world.screen().width(), world.screen().height(), options.frameDt, seed);
    recordFile_ = options.recordInput;
    input_.SetRecorder(recorder_.get());
  }
  world.AddSystem(&input_);
  world.SetService<Input>(&input_);
  return Status::Ok();
}

void InputModule::Detach(World& world) {
  // Removed before the save, so the world adds no further frames to the recording.
  world.RemoveSystem(&input_);
  if (recorder_) {
    input_.SetRecorder(nullptr);
    if (Status s = recorder_->Save(recordFile_); !s) {
      Log::Error("input.record_failed: {}: {}", recordFile_, s.error().message);
    } else {
      Log::Info("input: recorded {} frames to {}", recorder_->recording().frames, recordFile_);
    }
  }
  // The service stays set: components may still read the pointer while the world tears down.
}

}  // namespace host
