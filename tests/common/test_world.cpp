#include "common/test_world.h"

#include <algorithm>

namespace host::test {

void TestWorld::Frames(int count, double dt) {
  for (int i = 0; i < count; ++i) world.Step(dt);
}

void TestWorld::Seconds(double seconds, double dt) {
  // Counted in whole frames, so float sums cannot add or drop one.
  const auto count = static_cast<int>(seconds / dt + 0.5);
  Frames(std::max(count, 1), dt);
}

GameObject* TestWorld::Make(std::string name, GameObject* parent) {
  return world.CreateObject(std::move(name), parent != nullptr ? &parent->transform() : nullptr);
}

GameObject* TestWorld::Template(std::string name, GameObject* parent) {
  if (parent == nullptr) return world.CreateTemplate(std::move(name));
  return world.CreateObject(std::move(name), &parent->transform());
}

LogCapture::LogCapture()
    : token_(Log::AddSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() { Log::RemoveSink(token_); }

std::size_t LogCapture::Count(LogLevel level, std::string_view fragment) const {
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
    return l.level == level && l.text.find(fragment) != std::string::npos;
  }));
}

}  // namespace host::test
