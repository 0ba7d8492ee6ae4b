#pragma once
// TestWorld: a headless world and the few helpers tests need to build a scene and step it.
// LogCapture: collects the host's log lines while it lives, so a test can check that something
// was refused with a message.
//
//   host::test::TestWorld w;
//   auto* a = w.Make("A");
//   auto* b = w.Make<Mover>("B", a);      // B under A, with a Mover
//   w.Frames(3);                          // three frames of kFrame seconds
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/log.h"
#include "host/core/quaternion.h"
#include "host/core/vector3.h"
#include "host/scene/world.h"

namespace host::test {

class TestWorld {
 public:
  // 1/64 s: an exact binary fraction, so timed waits and tweens end on frame boundaries.
  static constexpr double kFrame = 1.0 / 64.0;

  World world;

  // Runs `count` frames of `dt` real seconds each.
  void Frames(int count = 1, double dt = kFrame);
  // Runs frames of `dt` until at least `seconds` of real time have passed.
  void Seconds(double seconds, double dt = kFrame);

  // A new active scene object (under `parent` when given).
  GameObject* Make(std::string name, GameObject* parent = nullptr);
  // The same with one component of class T, which is returned.
  template <class T>
  T* Make(std::string name, GameObject* parent = nullptr) {
    return Make(std::move(name), parent)->AddComponent<T>();
  }
  // A new template object; under `parent` (a template) when given.
  GameObject* Template(std::string name, GameObject* parent = nullptr);
};

class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  // Lines at `level` whose text contains `fragment` (a stable code such as "scene.layer").
  std::size_t Count(LogLevel level, std::string_view fragment = {}) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  int token_;
};

// Vectors within `eps` of each other (world units), with both printed on failure.
::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float eps = 1e-4f);
// Rotations within `maxDegrees` of each other.
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float maxDegrees = 0.01f);

}  // namespace host::test
