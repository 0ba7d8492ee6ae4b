// Recording input to a file and replaying it: the same events reach the same frames.
#include "host/input/input_recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/test_world.h"
#include "host/app/platform.h"
#include "host/app/screen.h"
#include "host/input/input.h"
#include "host/input/input_module.h"

namespace host {
namespace {

// The state a component could observe in one frame.
struct Observed {
  // Expected to follow the rules of Input: down and up are true for the frame of the change, held
  // for as long as the press lasts. A press and release inside one frame shows as down and up
  // without held.
  bool down, held, up;
  float x, y, dx, dy;
  bool sDown;
  float scrollX, scrollY;
  // The floats are compared exactly, so a replay passes only if the recording keeps positions,
  // deltas and notches to the last bit.
  bool operator==(const Observed&) const = default;
};

// Plays `source` through a fresh Input for `frames` frames and notes what a component would read
// in each. Input is local, so two calls share no pointer or key state and differ only in their
// source. `recorder` may be null for a run that records nothing.
std::vector<Observed> Observe(InputSource& source, int frames, InputRecorder* recorder = nullptr) {
  Input input(&source);
  // Attached before the first sample, so that frame 0 is part of the recording too.
  input.SetRecorder(recorder);
  std::vector<Observed> out;
  for (int f = 0; f < frames; ++f) {
    input.SampleInput();
    const Vector2 p = input.pointerPosition();
    const Vector2 d = input.pointerDelta();
    out.push_back({input.GetPointerDown(), input.GetPointer(), input.GetPointerUp(), p.x, p.y, d.x, d.y,
                   input.GetKeyDown(KeyCode::S), input.scrollDelta().x, input.scrollDelta().y});
  }
  return out;
}

// Builds a new source per call, because sampling uses the script up. Events sit on frames 1 to 14:
// the drag presses on 1 and releases on 1 + 7 = 8, the tap falls inside it, and the scrolls come
// last. A run must therefore last at least 15 frames to see them all.
ScriptedInputSource Timeline() {
  ScriptedInputSource s;
  // Values that a short decimal form would not keep exactly.
  s.Drag(1, {0.1f, 719.999f}, {1.0f / 3.0f, 1e-3f}, 7).Tap(4, KeyCode::S);
  // A click within one frame: both events must keep their order in the file, or the replay would
  // end with the pointer held.
  s.Press(12, {100, 100}).Release(12, {101, 99});
  // Two scrolls on one frame are separate events that add up, here to 2 - 1/3 notches vertically.
  s.Scroll(14, {50, 60}, {0.1f, -1.0f / 3.0f}).Scroll(14, {50, 60}, {0, 2});
  return s;
}

TEST(InputRecording, ReplayOfARecordingGivesIdenticalInput) {
  ScriptedInputSource original = Timeline();
  InputRecorder recorder(720, 1280, 0.02, 7);
  // Twenty frames leave five quiet ones after the last event on frame 14. The recording has to
  // count them, which the check on `frames` below confirms.
  const auto first = Observe(original, 20, &recorder);

  auto parsed = InputRecording::FromText(recorder.recording().ToText());
  ASSERT_TRUE(parsed) << parsed.error().message;
  EXPECT_EQ(parsed.value().frames, 20);
  EXPECT_EQ(parsed.value().frameDt, 0.02);
  // The seed is optional, since a header may say `seed none`; a plain 7 is wrapped to compare
  // against it.
  EXPECT_EQ(parsed.value().seed, std::optional<std::uint64_t>(7));
  EXPECT_EQ(parsed.value().screenWidth, 720);
  ScriptedInputSource replay;
  parsed.value().FillSource(replay);
  // The replay runs without a recorder and starts from its own empty Input, so equality can come
  // only from the parsed events.
  EXPECT_EQ(Observe(replay, 20), first);
}

TEST(InputRecording, MalformedFilesFailWithTheLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string fragment;
  };
  const std::string head = "stamp-input 1\nscreen 720 1280\nframe-dt 0.02\nseed none\n";
  const std::vector<Case> cases = {
      {"empty", "", "empty file"},
      {"other file", "hello world\n", "line 1: not an input recording"},
      {"newer version", "stamp-input 2\nend 0\n", "unsupported version"},
      {"cut short", head + "3 down 1 2\n", "without 'end'"},
      {"not a number", head + "3 down 1 x\nend 5\n", "line 5"},
      {"nan", head + "3 move nan 2\nend 5\n", "line 5"},
      {"huge", head + "3 move 1e30 2\nend 5\n", "line 5"},
      {"negative frame", head + "-1 up 1 2\nend 5\n", "line 5"},
      {"out of order", head + "4 up 1 2\n3 up 1 2\nend 5\n", "line 6: frames out of order"},
      {"scroll without notches", head + "3 scroll 1 2 0\nend 5\n", "line 5"},
      {"scroll too far", head + "3 scroll 1 2 0 20000\nend 5\n", "notches within"},
      {"scroll nan", head + "3 scroll 1 2 nan 0\nend 5\n", "line 5"},
      {"unknown key", head + "3 keydown 5000\nend 5\n", "known key code"},
      {"unknown event", head + "3 wiggle 1 2\nend 5\n", "unknown event"},
      {"bad screen", "stamp-input 1\nscreen 0 10\nend 0\n", "line 2"},
      {"after end", head + "end 5\n3 up 1 2\n", "after 'end'"},
  };
  for (const auto& c : cases) {
    auto r = InputRecording::FromText(c.text);
    // ASSERT rather than EXPECT, because error() is read next and there is none if the text was
    // accepted.
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().code, "input.replay_invalid") << c.name;
    EXPECT_NE(r.error().message.find(c.fragment), std::string::npos) << c.name << ": " << r.error().message;
  }
}

// Whatever the reader accepts, the writer must write back in a form the reader accepts again:
// optional header lines missing, Windows line ends, extreme but allowed values.
TEST(InputRecording, AcceptedFilesWriteBackToTheSameRecording) {
  // The seed in the second text is 2^64 - 1, the largest a 64-bit unsigned value holds. The third
  // mixes negative zero, small exponents and the scroll limit of 10000 notches, and its last
  // events lie on frame 2 although the end line says 1.
  const std::vector<std::string> texts = {
      "stamp-input 1\nend 0\n",
      "stamp-input 1\r\nframe-dt 0.016666666666666666\r\nseed 18446744073709551615\r\nend 3\r\n",
      "stamp-input 1\nscreen 1 100000\nseed none\n0 move -0 1e-06\n0 up 1000000 -1000000\n2 keyup 1\n2 scroll 0 0 "
      "-10000 1e-7\nend 1\n",
  };
  for (const std::string& text : texts) {
    auto first = InputRecording::FromText(text);
    ASSERT_TRUE(first) << text << first.error().message;
    const std::string written = first.value().ToText();
    auto again = InputRecording::FromText(written);
    ASSERT_TRUE(again) << written << again.error().message;
    EXPECT_EQ(again.value().screenWidth, first.value().screenWidth);
    EXPECT_EQ(again.value().screenHeight, first.value().screenHeight);
    EXPECT_EQ(again.value().entries.size(), first.value().entries.size());
    // The second text is compared with the first written one, not with the input, whose line ends
    // and number forms may differ. Equal texts also cover the values inside the entries, which the
    // size check above does not.
    EXPECT_EQ(again.value().ToText(), written);
  }
}

// A platform with no window, a clock that stands still and a sleep that returns at once, so the
// module takes its headless path and the test does not wait.
class FakePlatform : public Platform {
 public:
  bool hasWindow() const override { return false; }
  double NowSeconds() const override { return 0; }
  void SleepSeconds(double) override {}
};

TEST(InputRecording, TheModuleRecordsToAFileAndReplaysItHeadlessOnTheRecordedScreen) {
  // The process id keeps test processes that run at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("input_module_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto first = dir / "first.input";
  const auto second = dir / "second.input";
  FakePlatform platform;
  AppOptions o;
  // The same frame length and seed that the recorder below is given, so that the headers of the
  // two files can agree.
  o.frameDt = 0.02;
  o.seed = 3;
  o.seedSet = true;

  // A recording made on a landscape window, replayed headless.
  ScriptedInputSource script = Timeline();
  InputRecorder recorder(1280, 720, 0.02, 3);
  // Fifteen frames, 0 to 14, just reach the scrolls on frame 14.
  Observe(script, 15, &recorder);
  ASSERT_TRUE(recorder.Save(first));

  {
    // The world and module live in this block, so both are gone before the second file is read
    // back.
    test::TestWorld w;
    // Replaying and recording at once: what the module reads from the first file it writes to the
    // second.
    o.replayInput = first.string();
    o.recordInput = second.string();
    InputModule module;
    ASSERT_TRUE(module.Attach(w.world, platform, o));
    EXPECT_EQ(w.world.GetService<Input>(), &module.input());
    // The size comes from the recording's header, since the platform has no window to ask.
    EXPECT_EQ(w.world.screen().width(), 1280);
    EXPECT_EQ(w.world.screen().height(), 720);
    // As many frames as were recorded; another count would change the end line and the texts would
    // differ.
    w.Frames(15, 0.02);
    module.Detach(w.world);
  }
  auto a = InputRecording::Load(first);
  auto b = InputRecording::Load(second);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b.value().ToText(), a.value().ToText());

  // A file that is not a recording stops the app with a clear error.
  {
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // Attach opens it.
    std::ofstream(dir / "bad.input") << "not a recording\n";
    test::TestWorld w;
    AppOptions bad;
    bad.replayInput = (dir / "bad.input").string();
    InputModule module;
    Status s = module.Attach(w.world, platform, bad);
    ASSERT_FALSE(s);
    // The message has to name the file, so that a user who passed a wrong path can tell which one
    // was refused.
    EXPECT_NE(s.error().message.find("bad.input"), std::string::npos) << s.error().message;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace host
