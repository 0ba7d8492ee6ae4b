#pragma once
// InputRecorder and input recordings: the events every frame sampled, written to a text file, so
// a run replayed with the same --frame-dt and --seed sees exactly the same input.
//
// File format (one item per line, numbers in C locale; floats written exactly with 9 digits):
//   stamp-input 1
//   screen <width> <height>        (absent: size unknown, screenWidth and screenHeight 0)
//   frame-dt <seconds>            (0: real frame times, which do not replay exactly)
//   seed <n>|none
//   <frame> down|move|up <x> <y>
//   <frame> keydown|keyup <code>
//   end <frames>                   (frames sampled when the recording was written)
// Frames come in order; events of one frame in arrival order.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/result.h"
#include "host/input/input_event.h"
#include "host/input/scripted_input_source.h"

namespace host {

struct InputRecording {
  int screenWidth = 0;
  int screenHeight = 0;
  double frameDt = 0;
  std::optional<std::uint64_t> seed;
  std::int64_t frames = 0;
  struct Entry {
    std::int64_t frame;
    InputEvent event;
  };
  std::vector<Entry> entries;

  std::string ToText() const;
  // Parses a recording; malformed text fails with "input.replay_invalid" and the line number.
  static Result<InputRecording> FromText(std::string_view text);
  // Reads and parses a file ("input.replay_unreadable" when it cannot be read).
  static Result<InputRecording> Load(const std::filesystem::path& file);
  // Fills a scripted source with the entries.
  void FillSource(ScriptedInputSource& source) const;
};

class InputRecorder {
 public:
  InputRecorder(int screenWidth, int screenHeight, double frameDt, std::optional<std::uint64_t> seed);
  // The events of one sampled frame (called by Input).
  void Record(std::int64_t frame, const std::vector<InputEvent>& events);
  const InputRecording& recording() const { return recording_; }
  // Writes the recording atomically.
  Status Save(const std::filesystem::path& file) const;

 private:
  InputRecording recording_;
};

}  // namespace host
