#pragma once
// InputSource: where the pointer and keys come from (SDL events, a scripted timeline, a replayed
// recording). Input asks it once per frame for what happened since the last frame.
#include <cstdint>
#include <vector>

#include "host/input/input_event.h"

namespace host {

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Appends the events of frame `frame` (0 for the first sampled frame), oldest first.
  virtual void Poll(std::int64_t frame, std::vector<InputEvent>& out) = 0;
};

}  // namespace host
