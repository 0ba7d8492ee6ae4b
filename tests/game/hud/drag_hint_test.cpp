// The drag hint's rule: shown until the first drive, back only after a long idle.
#include "game/hud/drag_hint.h"

#include <gtest/gtest.h>

namespace {

struct Step {
  float dt;
  bool driving;
  bool touching;
  bool visible;  // after the step
};

TEST(DragHintTimer, HidesOnTheFirstDriveAndReturnsOnlyAfterALongIdle) {
  DragHintTimer timer(20.0f);
  const Step steps[] = {
      {1.0f, false, false, true},                                // a new player: shown, however long nobody touches
      {30.0f, false, true, true},                                // touching without driving (a button) keeps it
      {0.1f, true, true, false},                                 // the first drive hides it
      {19.0f, false, false, false},                              // idle, but not long enough
      {0.5f, false, true, false},                                // a tap restarts the idle count
      {19.9f, false, false, false}, {0.2f, false, false, true},  // 20 s without a touch: back
      {5.0f, false, true, true},                                 // a touch alone does not hide it again
      {0.1f, true, true, false},                                 // the next drive does
      {-5.0f, false, false, false},                              // a negative step never counts as idle
  };
  int i = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(timer.Step(s.dt, s.driving, s.touching), s.visible) << "step " << i;
    ++i;
  }
  EXPECT_EQ(timer.idle(), 0.0f);
}

}  // namespace
