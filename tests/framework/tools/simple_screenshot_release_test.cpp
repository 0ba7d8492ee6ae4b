// SimpleScreenshot compiled with STAMP_DEV_TOOLS off (as the release preset builds it): the keys do
// nothing, the component says once that they are off, and its operations still work from code.
#include <gtest/gtest.h>

#include "common/test_world.h"
#include "framework/tools/simple_screenshot.h"
#include "host/input/input.h"

namespace {

TEST(SimpleScreenshotRelease, KeysAreCompiledOut) {
  host::test::TestWorld w;
  host::Input input;
  w.world.SetService<host::Input>(&input);
  host::test::LogCapture log;
  auto* s = w.Make<Orvane::SimpleScreenshot>("Shots");
  EXPECT_FALSE(Orvane::SimpleScreenshot::KeysCompiledIn());
  EXPECT_EQ(log.Count(host::LogLevel::Info, "tools.dev_keys_off"), 1u);
  for (host::KeyCode key : {s->stopTimeKey, s->screenshotKey}) {
    input.ApplyFrame({host::InputEvent::KeyPress(key)});
    w.Frames(1);
    input.ApplyFrame({host::InputEvent::KeyRelease(key)});
  }
  EXPECT_EQ(w.world.time().timeScale(), 1.0f);
  EXPECT_FALSE(s->isTimeStopped);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "screenshot."), 0u);  // no capture was asked for
  s->ToggleTime();
  EXPECT_EQ(w.world.time().timeScale(), 0.0f);
  w.world.SetService<host::Input>(nullptr);
}

}  // namespace
