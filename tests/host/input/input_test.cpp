// The pointer and keys as components read them: a scripted timeline through the Input system.
#include "host/input/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/test_world.h"
#include "host/input/scripted_input_source.h"

namespace host {
namespace {

// The pointer state expected after one sample. A row's index in its table is its frame number, so
// quiet frames need a row as well.
struct PointerRow {
  bool down, held, up;
  Vector2 position, delta;
};

// Samples one frame per row and checks the pointer state the frame ends with.
void ExpectPointer(Input& input, const std::vector<PointerRow>& rows) {
  for (std::size_t f = 0; f < rows.size(); ++f) {
    // One sample per row moves the Input on by one frame. Row 0 matches scripted frame 0 only if
    // the Input has not been sampled before.
    input.SampleInput();
    const PointerRow& r = rows[f];
    // The loop checks the same lines for each row, so a failure needs the frame number to be
    // found.
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_EQ(input.GetPointerDown(), r.down);
    EXPECT_EQ(input.GetPointer(), r.held);
    EXPECT_EQ(input.GetPointerUp(), r.up);
    EXPECT_EQ(input.pointerPosition(), r.position);
    EXPECT_EQ(input.pointerDelta(), r.delta);
  }
}

TEST(InputPointer, ScriptedTimelineGivesPressHoldReleaseAndDeltas) {
  ScriptedInputSource s;
  // The two moves on frame 2 collapse into one state: the position is the last one, {30, 25}, and
  // the delta runs from the end of the frame before, 30 - 10 = 20 and 25 - 20 = 5.
  s.Press(1, {10, 20}).Move(2, {15, 20}).Move(2, {30, 25}).Release(4, {30, 25});
  // Press and release inside one frame; then a second down while held (a lost up) is one press.
  s.Press(5, {50, 60}).Release(5, {52, 60});
  // The second press on frame 7 still moves the pointer to {2, 2}, but does not report down again.
  // One release on frame 8 ends the hold.
  s.Press(6, {1, 1}).Press(7, {2, 2}).Release(8, {2, 2});
  Input input(&s);
  // Frame 5 is the click inside one frame: down and up are both true, held is false, and the delta
  // is measured from {30, 25} to the release point, giving {22, 35}.
  ExpectPointer(input, {
                           {false, false, false, {0, 0}, {0, 0}},
                           {true, true, false, {10, 20}, {10, 20}},
                           {false, true, false, {30, 25}, {20, 5}},
                           {false, true, false, {30, 25}, {0, 0}},
                           {false, false, true, {30, 25}, {0, 0}},
                           {true, false, true, {52, 60}, {22, 35}},
                           {true, true, false, {1, 1}, {-51, -59}},
                           {false, true, false, {2, 2}, {1, 1}},
                           {false, false, true, {2, 2}, {0, 0}},
                       });
  // -1 means the source has no scripted events left after the nine frames.
  EXPECT_EQ(s.lastFrame(), -1);
  EXPECT_EQ(input.frameCount(), 9);
}

TEST(InputPointer, DragMovesInAStraightLineAndEndsWhereAsked) {
  ScriptedInputSource s;
  // Three steps over 300 pixels are 100 per frame: press on frame 0, moves on 1 and 2, and the
  // release on 3 already at the end point.
  s.Drag(0, {0, 0}, {0, 300}, 3);
  Input input(&s);
  ExpectPointer(input, {
                           {true, true, false, {0, 0}, {0, 0}},
                           {false, true, false, {0, 100}, {0, 100}},
                           {false, true, false, {0, 200}, {0, 100}},
                           {false, false, true, {0, 300}, {0, 100}},
                       });
  // The press and release points are kept apart from the current position, so a component can
  // measure the whole drag at the end.
  EXPECT_EQ(input.pointerDownPosition(), Vector2(0, 0));
  EXPECT_EQ(input.pointerUpPosition(), Vector2(0, 300));
}

TEST(InputPointer, QueuedEventsReachTheNextFrameAndNoSourceMeansNoInput) {
  ScriptedInputSource s;
  Input input;
  // Sampling without a source must work and yield an idle pointer.
  input.SampleInput();
  EXPECT_FALSE(input.GetPointer());
  input.SetSource(&s);
  // A queued event carries no frame number. It goes to whichever sample comes next, here the
  // second one of this Input.
  s.Queue(InputEvent::Down({5, 5}));
  input.SampleInput();
  EXPECT_TRUE(input.GetPointerDown());
  // With no new events, down lasts one frame while held stays until a release arrives.
  input.SampleInput();
  EXPECT_FALSE(input.GetPointerDown());
  EXPECT_TRUE(input.GetPointer());
}

TEST(InputKeys, DownHeldUpByCodeAndRepeatsAreOnePress) {
  ScriptedInputSource s;
  // The second key down has no key up before it, as with a key that auto-repeats, so frame 1
  // reports held but not down.
  s.KeyDown(0, KeyCode::S).KeyDown(1, KeyCode::S).KeyUp(2, KeyCode::S);
  // A tap is a key down on frame 3 and the key up on frame 4.
  s.Tap(3, KeyCode::Backslash);
  // Codes outside the enum (a damaged recording, a cast) are ignored, never indexed.
  s.KeyDown(4, static_cast<KeyCode>(-3)).KeyDown(4, static_cast<KeyCode>(100000));
  Input input(&s);
  struct Row {
    bool down, held, up;
  };
  const std::vector<Row> sRows = {{true, true, false}, {false, true, false}, {false, false, true}};
  for (std::size_t f = 0; f < sRows.size(); ++f) {
    input.SampleInput();
    EXPECT_EQ(input.GetKeyDown(KeyCode::S), sRows[f].down) << f;
    EXPECT_EQ(input.GetKey(KeyCode::S), sRows[f].held) << f;
    EXPECT_EQ(input.GetKeyUp(KeyCode::S), sRows[f].up) << f;
    EXPECT_FALSE(input.GetKey(KeyCode::C));
  }
  input.SampleInput();
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Backslash));
  input.SampleInput();
  EXPECT_TRUE(input.GetKeyUp(KeyCode::Backslash));
  // Frame 4 also carries the two codes outside the enum, so this shows that they did not count as
  // a key press.
  EXPECT_FALSE(input.anyKeyDown());
  // Reading such a code must be harmless too, not just receiving it.
  EXPECT_FALSE(input.GetKey(static_cast<KeyCode>(100000)));
}

TEST(InputKeys, CodesMatchTheirCharactersAndNamesReadFromContent) {
  // The codes are those of the lower-case characters, 115 for 's' and 99 for 'c', while the names
  // are upper case.
  EXPECT_EQ(static_cast<int>(KeyCode::S), 115);
  EXPECT_EQ(static_cast<int>(KeyCode::C), 99);
  EXPECT_EQ(static_cast<int>(KeyCode::Backslash), 92);
  EXPECT_EQ(KeyName(KeyCode::Z), "Z");
  EXPECT_EQ(KeyName(KeyCode::F12), "F12");
  EXPECT_EQ(KeyName(KeyCode::Back), "Back");
  // A code without a name gives an empty string, not an error.
  EXPECT_TRUE(KeyName(static_cast<KeyCode>(200)).empty());
  // Every name maps back to its own code.
  for (const auto& [name, value] : EnumNames<KeyCode>::Get()) {
    // The entry with value 0 is the exception: it stands for no key and reads as empty. Two names
    // sharing one code would fail here, since one code can return one name.
    EXPECT_EQ(KeyName(static_cast<KeyCode>(value)), value == 0 ? "" : name) << name;
  }
}

// Reads the pointer in Update, as game components do.
class PointerReader : public Component {
 public:
  std::vector<int> pressFrames;
  // Counts this component's own updates. It equals the world's frame number only because the
  // component exists before the first frame.
  int frame = 0;
  Input* input = nullptr;
  // Looked up once, so the service has to be set before the component is created; the test below
  // keeps that order.
  void Awake() override { input = world().GetService<Input>(); }
  void Update() override {
    if (input != nullptr && input->GetPointerDown()) pressFrames.push_back(frame);
    // Raised after the check, so the first Update counts as frame 0.
    ++frame;
  }
};

TEST(InputPointer, TheWorldSamplesBeforeUpdateSoTheScriptedFrameIsTheFrameSeen) {
  test::TestWorld w;
  ScriptedInputSource s;
  s.Press(2, {1, 1}).Release(3, {1, 1}).Press(5, {1, 1});
  Input input(&s);
  w.world.AddSystem(&input);
  w.world.SetService<Input>(&input);
  auto* reader = w.Make<PointerReader>("Reader");
  // Seven frames, 0 to 6, cover the last press on frame 5. If the world sampled after Update, the
  // presses would be seen a frame late, on 3 and 6.
  w.Frames(7);
  EXPECT_EQ(reader->pressFrames, (std::vector<int>{2, 5}));
  // `input` is declared after the world and so dies first; the world must let go of the system
  // before that.
  w.world.RemoveSystem(&input);
}

}  // namespace
}  // namespace host
