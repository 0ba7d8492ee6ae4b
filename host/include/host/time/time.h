#pragma once
// Time of one world. Seconds throughout. Scaled time follows timeScale (0 freezes it); unscaled
// time follows the frame clock alone. The world advances it at the start of each frame.
#include <cstdint>

namespace host {

class Time {
 public:
  // Scaled seconds of the current frame (of the current physics step inside FixedUpdate).
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Scaled seconds since the world started (the physics clock inside FixedUpdate).
  double time() const { return inFixedStep_ ? fixedTime_ : time_; }
  double unscaledTime() const { return unscaledTime_; }
  double fixedTime() const { return fixedTime_; }
  // Real seconds since start-up (the frame clock's unscaled time).
  double realtimeSinceStartup() const { return unscaledTime_; }
  std::uint64_t frameCount() const { return frameCount_; }
  bool inFixedTimeStep() const { return inFixedStep_; }

  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s > 0.0001f ? s : 0.0001f; }
  // The largest scaled step one frame may take (a long stall does not run hundreds of steps).
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  void SetMaximumDeltaTime(float s) { maximumDeltaTime_ = s > 0 ? s : 0.0001f; }

  // Frame pacing requested by the game: frames per second (-1: the platform default) and vertical
  // sync interval (0: off). The app loop reads them.
  int targetFrameRate = -1;
  int vSyncCount = 1;

  // Starts a frame of `realDelta` real seconds; returns the number of physics steps it holds.
  int BeginFrame(double realDelta);
  void BeginFixedStep();
  void EndFixedStep();

 private:
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double fixedTime_ = 0;
  double accumulator_ = 0;
  std::uint64_t frameCount_ = 0;
  float timeScale_ = 1;
  float fixedDeltaTime_ = 0.02f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  bool inFixedStep_ = false;
};

}  // namespace host
