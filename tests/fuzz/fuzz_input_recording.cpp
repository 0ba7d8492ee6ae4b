// Feeds arbitrary text to the input recording reader. What it accepts must write back and read
// again to the same recording, event for event, and the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/input/input_recorder.h"

namespace {

bool Same(const host::InputRecording& a, const host::InputRecording& b) {
  if (a.screenWidth != b.screenWidth || a.screenHeight != b.screenHeight || a.frameDt != b.frameDt ||
      a.seed != b.seed || a.frames != b.frames || a.entries.size() != b.entries.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    if (a.entries[i].frame != b.entries[i].frame || !(a.entries[i].event == b.entries[i].event)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = host::InputRecording::FromText(text);
  if (!parsed) {
    if (parsed.error().code != "input.replay_invalid" || parsed.error().message.empty()) std::abort();
    return 0;
  }
  const std::string written = parsed.value().ToText();
  auto again = host::InputRecording::FromText(written);
  if (!again || !Same(parsed.value(), again.value()) || again.value().ToText() != written) std::abort();
  return 0;
}
