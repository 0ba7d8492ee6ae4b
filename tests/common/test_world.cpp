/*
 * Drives a world in fixed steps, builds objects in it, and gathers host log lines through a sink
 * that is registered for exactly as long as the capture object lives.
 */
#include "common/test_world.h"

#include <algorithm>
#include <cmath>

namespace host::test {

void TestWorld::Frames(int count, double dt) {
  for (int i = 0; i < count; ++i) world.Step(dt);
}

void TestWorld::Seconds(double seconds, double dt) {
  // Counted in whole frames, so float sums cannot add or drop one.
  const auto count = static_cast<int>(std::ceil(seconds / dt - 1e-9));
  // At 1/64 s a frame, 0.4 s becomes ceil(25.6) = 26 frames. A duration of zero or less still runs
  // one frame.
  Frames(std::max(count, 1), dt);
}

GameObject* TestWorld::Make(std::string name, GameObject* parent) {
  return world.CreateObject(std::move(name), parent != nullptr ? &parent->transform() : nullptr);
}

GameObject* TestWorld::Template(std::string name, GameObject* parent) {
  if (parent == nullptr) return world.CreateTemplate(std::move(name));
  return world.CreateObject(std::move(name), &parent->transform());
}

// The sink holds this object's address, which is why it must be removed on destruction and why
// copying is disabled.
LogCapture::LogCapture()
    : token_(Log::AddSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() { Log::RemoveSink(token_); }

std::size_t LogCapture::Count(LogLevel level, std::string_view fragment) const {
  // An empty fragment is found in any text, so the default argument counts all lines at the level.
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
    return l.level == level && l.text.find(fragment) != std::string::npos;
  }));
}

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float eps) {
  if (ApproxEqual(a, b, eps)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float maxDegrees) {
  const float angle = Quaternion::Angle(a, b);
  if (angle <= maxDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

}  // namespace host::test
