// SimpleScreenshot over the host's ScreenCapture service: file names from the prefix, the time key,
// the capture key with and without something that draws, paths that would leave the data folder.
#include "framework/tools/simple_screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "common/temp_folder.h"
#include "common/test_world.h"
#include "framework/tools/tools_types.h"
#include "host/input/input.h"
#include "host/render/png.h"
#include "host/storage/atomic_file.h"
#include "host/storage/data_folder.h"
#include "host/storage/screen_capture.h"

namespace {

using Prefix = Orvane::SimpleScreenshot::Prefix;

// Members are destroyed in reverse order: input, then the world, then the temp folder. The world
// therefore outlives the input it points to, and the destructor has to break that link by hand.
class Screenshot : public ::testing::Test {
 protected:
  // The data folder is set through a static call, not on an object, so it points at this test's
  // temp folder before any component builds a path from it, and the destructor has to put it back.
  Screenshot() {
    Orvane::RegisterToolsTypes();
    host::DataFolder::Set(data.path());
    w.world.SetService<host::Input>(&input);
  }
  ~Screenshot() override {
    // This body runs while all members are still alive, so the world drops its pointer before
    // input is destroyed.
    w.world.SetService<host::Input>(nullptr);
    host::DataFolder::Set({});
  }
  // A build with the keys compiled out (STAMP_DEV_TOOLS off) has its own test of that.
  static bool KeysOff() { return !Orvane::SimpleScreenshot::KeysCompiledIn(); }
  // One frame in which `key` goes down (and comes up before the next).
  void Press(host::KeyCode key) {
    // The press is applied before the frame so that the component's update sees the key go down.
    // The release runs no frame of its own, which leaves the key up and lets the next Press count
    // as a new one.
    input.ApplyFrame({host::InputEvent::KeyPress(key)});
    w.Frames(1);
    input.ApplyFrame({host::InputEvent::KeyRelease(key)});
  }
  // A writer as the render module installs it, drawing a 2x2 picture.
  static host::Status WriteTiny(const std::filesystem::path& path) {
    // 2 x 2 pixels of 4 bytes each need 16 bytes.
    return host::WritePng(path, 2, 2, std::vector<std::uint8_t>(16, 200));
  }

  host::test::TempFolder data{"simple-screenshot"};
  host::test::TestWorld w;
  host::Input input;
};

TEST_F(Screenshot, PrefixTextsAndFileNames) {
  EXPECT_EQ(Orvane::SimpleScreenshot::PrefixText(Prefix::None), "");
  EXPECT_EQ(Orvane::SimpleScreenshot::PrefixText(Prefix::Icon), "Icon");
  EXPECT_EQ(Orvane::SimpleScreenshot::PrefixText(Prefix::Screenshot1284x2778), "1284x2778");
  EXPECT_EQ(Orvane::SimpleScreenshot::PrefixText(Prefix::Screenshot1242x2208), "1242x2208");
  EXPECT_EQ(Orvane::SimpleScreenshot::PrefixText(Prefix::Screenshot2048x2732), "2048x2732");
  // Numbers cast from outside the named prefixes must still give a text, the same as None, rather
  // than fail.
  EXPECT_EQ(Orvane::SimpleScreenshot::PrefixText(static_cast<Prefix>(5)), "");
  EXPECT_EQ(Orvane::SimpleScreenshot::PrefixText(static_cast<Prefix>(-1)), "");

  auto* s = w.Make<Orvane::SimpleScreenshot>("Shots");
  s->location = "Shots";
  s->fileName = "menu";
  s->prefix = Prefix::Screenshot1242x2208;
  // The name is built as location, slash, prefix text, underscore, file name and extension.
  EXPECT_EQ(s->CaptureName(), "Shots/1242x2208_menu.png");
  EXPECT_EQ(s->CapturePath(), data.path() / "Shots" / "1242x2208_menu.png");
  // None leaves the underscore in place, so the file is _menu.png and not menu.png.
  s->prefix = Prefix::None;
  EXPECT_EQ(s->CaptureName(), "Shots/_menu.png");
  s->location = "";
  EXPECT_EQ(s->CapturePath(), data.path() / "_menu.png");
}

TEST_F(Screenshot, PathsThatLeaveTheDataFolderAreRefused) {
  auto* s = w.Make<Orvane::SimpleScreenshot>("Shots");
  s->fileName = "menu";
  // The cases are a parent step, an absolute path, a path that goes down one folder and up two,
  // and a file name with a separator of either kind. "x/y" would stay inside the data folder and
  // is refused all the same, because folders belong in location.
  for (const auto& [location, file] : std::vector<std::pair<std::string, std::string>>{
           {"../out", "menu"}, {"/tmp", "menu"}, {"a/../../b", "menu"}, {"Shots", "x/y"}, {"Shots", "..\\y"}}) {
    host::test::LogCapture log;
    s->location = location;
    s->fileName = file;
    EXPECT_TRUE(s->CapturePath().empty()) << location << " " << file;
    EXPECT_FALSE(s->TakeScreenshot());
    // The log is new for each case, so the two errors come from the two calls just above.
    EXPECT_EQ(log.Count(host::LogLevel::Error, "tools.screenshot_path"), 2u);
  }
}

TEST_F(Screenshot, TimeKeyFreezesAndTwiceRestoresTheTimeScale) {
  if (KeysOff()) GTEST_SKIP() << "the keys are compiled out of this build";
  auto* s = w.Make<Orvane::SimpleScreenshot>("Shots");
  EXPECT_EQ(s->stopTimeKey, host::KeyCode::S);
  EXPECT_EQ(s->screenshotKey, host::KeyCode::C);
  Press(host::KeyCode::S);
  EXPECT_EQ(w.world.time().timeScale(), 0.0f);
  EXPECT_TRUE(s->isTimeStopped);
  // Frames go on running at time scale 0 while the clock stands still. The second press depends on
  // this, since the component must still be updated to see it.
  const double frozen = w.world.time().time();
  w.Frames(3);
  EXPECT_EQ(w.world.time().time(), frozen);
  Press(host::KeyCode::S);
  EXPECT_EQ(w.world.time().timeScale(), 1.0f);
  EXPECT_FALSE(s->isTimeStopped);
  // Another key does nothing; a held key toggles once.
  Press(host::KeyCode::T);
  EXPECT_EQ(w.world.time().timeScale(), 1.0f);
  // No release follows, so the key stays down for four frames. Toggling on each of them would go
  // 0, 1, 0, 1 and end at 1, so the 0 expected below proves a single toggle.
  input.ApplyFrame({host::InputEvent::KeyPress(host::KeyCode::S)});
  w.Frames(1);
  input.ApplyFrame({});
  w.Frames(3);
  EXPECT_EQ(w.world.time().timeScale(), 0.0f);
}

TEST_F(Screenshot, CaptureKeyWritesThePictureAfterTheFrameWhereSomethingDraws) {
  if (KeysOff()) GTEST_SKIP() << "the keys are compiled out of this build";
  auto* s = w.Make<Orvane::SimpleScreenshot>("Shots");
  s->location = "Shots";
  s->fileName = "menu";
  s->prefix = Prefix::Icon;
  s->screenshotKey = host::KeyCode::F12;
  // This is the world's own capture service, the one the component's request ends up in. Without a
  // writer it would refuse the request, as the headless test below shows.
  host::ScreenCapture& capture = w.world.OwnedService<host::ScreenCapture>();
  capture.SetWriter(&Screenshot::WriteTiny);

  host::test::LogCapture log;
  Press(host::KeyCode::F12);
  const auto file = data.path() / "Shots" / "Icon_menu.png";
  EXPECT_FALSE(host::FileExists(file));  // taken after the frame is drawn, not inside Update
  EXPECT_EQ(capture.pendingCount(), 1u);
  // The test plays the renderer's part here: the key only queues the path, and the writer runs
  // when WritePending is called.
  EXPECT_EQ(capture.WritePending(), 1);
  EXPECT_TRUE(host::FileExists(file));
  EXPECT_EQ(log.Count(host::LogLevel::Info, "screenshot.saved: " + file.string()), 1u);
  // Again: the same name is overwritten.
  Press(host::KeyCode::F12);
  EXPECT_EQ(capture.WritePending(), 1);
  // A default-constructed directory iterator is the end, so the distance is the number of entries
  // in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.path() / "Shots"), {}), 1);
}

// No writer is set, so the request is turned down when it is made: nothing is queued and not even
// the Shots folder is created.
TEST_F(Screenshot, HeadlessWithNothingDrawnTheCaptureIsRefusedAndNoFileWritten) {
  if (KeysOff()) GTEST_SKIP() << "the keys are compiled out of this build";
  auto* s = w.Make<Orvane::SimpleScreenshot>("Shots");
  s->location = "Shots";
  s->fileName = "menu";
  host::test::LogCapture log;
  Press(host::KeyCode::C);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "screenshot.unavailable"), 1u);
  EXPECT_FALSE(std::filesystem::exists(data.path() / "Shots"));
  EXPECT_EQ(w.world.OwnedService<host::ScreenCapture>().WritePending(), 0);
}

TEST(ScreenCapture, QueueIsBoundedAndDropsWhenDrawingStops) {
  host::test::TempFolder dir{"screen-capture"};
  host::ScreenCapture c;
  host::test::LogCapture log;
  EXPECT_FALSE(c.CaptureScreenshot(dir / "a.png"));  // nothing draws
  int calls = 0;
  // The writer counts every call and fails for one name, which lets the test tell attempts from
  // files written.
  c.SetWriter([&](const std::filesystem::path& p) {
    ++calls;
    if (p.filename() == "bad.png") return host::Status::Fail("test.bad", "cannot");
    return host::WritePng(p, 1, 1, std::vector<std::uint8_t>(4, 9));
  });
  EXPECT_FALSE(c.CaptureScreenshot({}));
  EXPECT_TRUE(c.CaptureScreenshot(dir / "a.png"));
  EXPECT_TRUE(c.CaptureScreenshot(dir / "a.png"));  // one capture per path and frame
  EXPECT_TRUE(c.CaptureScreenshot(dir / "bad.png"));
  // Three requests were accepted, but the repeated a.png shares one entry, leaving a.png and
  // bad.png.
  EXPECT_EQ(c.pendingCount(), 2u);
  // The result counts successful writes only: the writer ran twice and one picture was saved.
  EXPECT_EQ(c.WritePending(), 1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "screenshot.write: cannot write"), 1u);
  EXPECT_TRUE(host::FileExists(dir / "a.png"));

  // Filling the queue to its limit works only if the failed bad.png has left it too; a kept entry
  // would make the last request here fail.
  for (std::size_t i = 0; i < host::ScreenCapture::kMaxPending; ++i) {
    EXPECT_TRUE(c.CaptureScreenshot(dir / ("n" + std::to_string(i) + ".png")));
  }
  EXPECT_FALSE(c.CaptureScreenshot(dir / "one_more.png"));
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "screenshot.busy"), 1u);
  // Removing the writer empties the queue, so n0.png, accepted earlier, is never written.
  c.SetWriter(nullptr);
  EXPECT_EQ(c.pendingCount(), 0u);
  EXPECT_EQ(c.WritePending(), 0);
  EXPECT_FALSE(host::FileExists(dir / "n0.png"));
}

}  // namespace
