// The animator: parameters, transitions (conditions, triggers, exit time, any-state), clip
// sampling of transforms and component fields, and animation events at their times.
#include "host/anim/animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/test_world.h"
#include "host/anim/anim_types.h"
#include "host/anim/animation_clip.h"
#include "host/anim/animator_controller.h"
#include "host/content/content_loader.h"
#include "host/content/type_registry.h"

namespace {

using host::AnimationClip;
using host::AnimationCurve;
using host::Animator;
using host::AnimatorConditionMode;
using host::AnimatorController;
using host::AnimatorParameterType;
using host::ClipCurve;
using host::ClipEvent;
using host::Color;
using host::Keyframe;
using host::test::TestWorld;

// Receives animation events and carries animated fields.
class Receiver : public host::Component {
 public:
  // The starting values matter: tests read 0, 0 and white back as proof that a curve left a field
  // alone.
  float intensity = 0.0f;
  int level = 0;
  Color tint = Color::White();
  std::string note;
  // Grows in step with `at` through Record, so at[i] is the time of calls[i].
  std::vector<std::string> calls;
  std::vector<double> at;  // scaled time of each call
  // Not owned. When set, Jump switches that animator's state from inside its own event call; when
  // null, Jump just records.
  Animator* jumpTo = nullptr;

  void Hit() { Record("Hit"); }
  void Land() { Record("Land"); }
  // Records before it switches state, so the call is in the list even though Play interrupts the
  // step that made it.
  void Jump() {
    Record("Jump");
    if (jumpTo != nullptr) jumpTo->Play("Idle");
  }
  void Record(const char* what) {
    calls.emplace_back(what);
    at.push_back(time().time());
  }
  // The strings given here are the names clips use for curve properties and event functions.
  // `calls` is left out, so a curve on it has nothing to bind to. `note` is listed although no
  // curve can drive a string, which lets a test tell an unsupported field from an unknown one.
  static void Describe(host::TypeBuilder<Receiver>& t) {
    t.Field("intensity", &Receiver::intensity);
    t.Field("level", &Receiver::level);
    t.Field("tint", &Receiver::tint);
    t.Field("note", &Receiver::note);
    t.Call("Hit", &Receiver::Hit);
    t.Call("Land", &Receiver::Land);
    t.Call("Jump", &Receiver::Jump);
  }
};

// Events are stored in the order given, without sorting, so a test can hand over a list that is
// out of time order.
std::shared_ptr<AnimationClip> Clip(float length, bool loop, std::vector<ClipCurve> curves = {},
                                    std::vector<ClipEvent> events = {}) {
  auto c = std::make_shared<AnimationClip>();
  c->length = length;
  c->loop = loop;
  c->curves = std::move(curves);
  c->events = std::move(events);
  return c;
}

class Anim : public ::testing::Test {
 protected:
  void SetUp() override {
    host::RegisterAnimTypes();
    host::Types().Register<Receiver>("Receiver");
    // The tests add states and transitions to this controller first and call Make last, because
    // Make wakes the animator on it. No default state is set here, and the first state added is
    // the one the animator starts in.
    ctrl = std::make_shared<AnimatorController>();
    ctrl->parameters = {{"isStamping", AnimatorParameterType::Bool, 0.0f},
                        {"highlight", AnimatorParameterType::Trigger, 0.0f},
                        {"speed", AnimatorParameterType::Float, 0.0f}};
  }
  // Without a clip there is nothing to sample, which is enough for tests that just follow
  // transitions.
  void State(const std::string& name, std::shared_ptr<AnimationClip> clip = nullptr) {
    ctrl->states.push_back({name, std::move(clip), 1.0f, ""});
  }
  // The new transition has neither a condition nor an exit time, which Validate refuses, so each
  // caller sets one of them. Use the returned reference before the next call: another push_back
  // may move the element it refers to.
  host::AnimatorTransition& Transition(const std::string& from, const std::string& to) {
    ctrl->transitions.push_back({from, to, {}, false, 1.0f});
    return ctrl->transitions.back();
  }
  // An object with a Receiver and an Animator running `ctrl`.
  Animator* Make(host::GameObject* parent = nullptr) {
    auto* go = w.Make("Rig", parent);
    // The object stays inactive while it is put together, so the animator wakes with its
    // controller already in place. Adding the component to an active object would wake it without
    // one.
    go->SetActive(false);
    // Points at the receiver of the latest Make; the object owns it, not the fixture.
    receiver = go->AddComponent<Receiver>();
    auto* a = go->AddComponent<Animator>();
    a->controller = ctrl;
    go->SetActive(true);
    return a;
  }

  TestWorld w;
  std::shared_ptr<AnimatorController> ctrl;
  Receiver* receiver = nullptr;
};

// Walks the ring Idle, Stamp, Idle, Flash, Fast, Idle, changing one parameter before each move, so
// each step shows one kind of condition at work.
TEST_F(Anim, BoolFloatAndTriggerConditionsDriveTransitions) {
  State("Idle");
  State("Stamp");
  State("Flash");
  State("Fast");
  Transition("Idle", "Stamp").conditions = {{"isStamping", AnimatorConditionMode::If, 0}};
  Transition("Stamp", "Idle").conditions = {{"isStamping", AnimatorConditionMode::IfNot, 0}};
  // "Any" is not a state of this controller; as a source it matches whichever state is current,
  // here Idle.
  Transition("Any", "Flash").conditions = {{"highlight", AnimatorConditionMode::If, 0}};
  // The two speed limits lie apart: 0.6 passes 0.5 and enters Fast, where it is not below 0.1, so
  // the state holds until the speed drops to 0.05.
  Transition("Flash", "Fast").conditions = {{"speed", AnimatorConditionMode::Greater, 0.5f}};
  Transition("Fast", "Idle").conditions = {{"speed", AnimatorConditionMode::Less, 0.1f}};
  auto* a = Make();
  EXPECT_EQ(a->currentStateName(), "Idle");

  a->SetBool("isStamping", true);
  EXPECT_TRUE(a->GetBool("isStamping"));
  w.Frames(1);
  EXPECT_EQ(a->currentStateName(), "Stamp");
  a->SetBool("isStamping", false);
  w.Frames(1);
  EXPECT_EQ(a->currentStateName(), "Idle");

  a->SetTrigger("highlight");
  w.Frames(1);
  EXPECT_EQ(a->currentStateName(), "Flash");
  w.Frames(3);
  EXPECT_EQ(a->currentStateName(), "Flash");  // the trigger was consumed: no re-entry, no repeat

  a->SetFloat("speed", 0.6f);
  w.Frames(1);
  EXPECT_EQ(a->currentStateName(), "Fast");
  a->SetFloat("speed", 0.05f);
  w.Frames(1);
  EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(Anim, TriggerWaitsUntilATransitionConsumesIt) {
  State("Idle");
  State("Ready");
  State("Go");
  Transition("Idle", "Ready").conditions = {{"isStamping", AnimatorConditionMode::If, 0}};
  Transition("Ready", "Go").conditions = {{"highlight", AnimatorConditionMode::If, 0}};
  auto* a = Make();
  a->SetTrigger("highlight");  // nothing uses it from Idle
  w.Frames(5);
  EXPECT_EQ(a->currentStateName(), "Idle");
  a->SetBool("isStamping", true);
  // One frame takes one transition. The trigger for Ready to Go is already set, yet the frame that
  // enters Ready stops there and the next one moves on.
  w.Frames(1);
  EXPECT_EQ(a->currentStateName(), "Ready");
  w.Frames(1);
  EXPECT_EQ(a->currentStateName(), "Go");  // the trigger set earlier is still there

  // Back to Ready by hand, because the earlier trigger has been used up. Two frames then give a
  // trigger that survived the reset time to show itself by reaching Go.
  a->Play("Ready");
  a->SetTrigger("highlight");
  a->ResetTrigger("highlight");
  w.Frames(2);
  EXPECT_EQ(a->currentStateName(), "Ready");
}

TEST_F(Anim, ExitTimeTransitionLeavesAtTheClipEnd) {
  State("Stamp", Clip(0.5f, false));
  State("Idle");
  // With no conditions the exit time alone decides. The helper's value of 1 means the end of the
  // clip: 0.5 s, or frame 32 at 1/64 s each.
  Transition("Stamp", "Idle").hasExitTime = true;
  auto* a = Make();
  w.Frames(31);  // 31/64 s < 0.5 s
  EXPECT_EQ(a->currentStateName(), "Stamp");
  w.Frames(1);  // 32/64 s: normalised time 1
  EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(Anim, ExitTimeBelowOneOnALoopHoldsLateInEveryLoop) {
  State("Spin", Clip(1.0f, true));
  State("Stop");
  // Exit time and condition must both hold here, and the exit time is measured within the current
  // loop, not over the whole play time.
  auto& t = Transition("Spin", "Stop");
  t.hasExitTime = true;
  t.exitTime = 0.75f;
  t.conditions = {{"isStamping", AnimatorConditionMode::If, 0}};
  auto* a = Make();
  w.Frames(64 + 16);  // 1.25 s: second loop, early part
  // The bool comes on at 1.25 s, when 0.75 has already been passed once. The position within the
  // loop is just 0.25, so the transition must wait for 1.75 s, 32 frames later.
  a->SetBool("isStamping", true);
  w.Frames(31);  // up to 1.734 s
  EXPECT_EQ(a->currentStateName(), "Spin");
  w.Frames(1);  // 1.75 s
  EXPECT_EQ(a->currentStateName(), "Stop");
}

TEST_F(Anim, EventsFireInTheFrameThePlayheadReachesThemAndOncePerLoop) {
  // The events are listed out of time order on purpose. The loop is 32 frames long, with Land at
  // frame 16 and Hit at each loop start.
  State("Loop", Clip(0.5f, true, {}, {{0.25f, "Land"}, {0.0f, "Hit"}}));
  Make();
  w.Frames(1);
  ASSERT_EQ(receiver->calls, (std::vector<std::string>{"Hit"}));  // t = 0 fires on the first step
  w.Frames(14);                                                   // 15/64 s
  EXPECT_EQ(receiver->calls.size(), 1u);
  w.Frames(1);  // 16/64 s = 0.25 s
  ASSERT_EQ(receiver->calls.size(), 2u);
  EXPECT_EQ(receiver->calls[1], "Land");
  // Exact comparison works because 1/64 is a power of two, so adding up frame times loses nothing.
  EXPECT_DOUBLE_EQ(receiver->at[1], 0.25);
  w.Frames(16);  // 0.5 s: the loop wraps onto the event at 0
  ASSERT_EQ(receiver->calls.size(), 3u);
  EXPECT_EQ(receiver->calls[2], "Hit");
  EXPECT_DOUBLE_EQ(receiver->at[2], 0.5);
  w.Frames(64);  // two more loops
  // Each loop of 32 frames adds one Land and one Hit, so 64 frames take the count from 3 to 7. The
  // last Hit falls on the wrap at 1.5 s, exactly where the run ends.
  EXPECT_EQ(receiver->calls.size(), 7u);
}

TEST_F(Anim, OneLongStepCallsEveryEventItPassesInTimeOrder) {
  State("Loop", Clip(0.1f, true, {}, {{0.05f, "Land"}}));
  Make();
  // Raises the cap on a single step above 0.32 s, so the long frame below reaches the animator
  // whole.
  w.world.time().SetMaximumDeltaTime(1.0f);
  // The step spans three loops of 0.1 s and a fifth of the next; the event at 0.35 s lies beyond
  // it, hence three calls.
  w.Frames(1, 0.32);  // 0.05, 0.15, 0.25
  EXPECT_EQ(receiver->calls.size(), 3u);
}

TEST_F(Anim, EventsAtEntryFireWithTheTransitionAndNonLoopingClipsFireTheirEndOnce) {
  State("Idle");
  State("Stamp", Clip(0.25f, false, {}, {{0.0f, "Hit"}, {0.25f, "Land"}}));
  Transition("Idle", "Stamp").conditions = {{"highlight", AnimatorConditionMode::If, 0}};
  auto* a = Make();
  // Two idle frames first, so the clip starts at a time other than zero and its events must be
  // timed from the entry.
  w.Frames(2);
  a->SetTrigger("highlight");
  w.Frames(1);
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Hit"}));
  // Frame 3 both takes the transition and fires the event at clip time 0, so the call is stamped
  // 3/64 s and not one frame later.
  EXPECT_DOUBLE_EQ(receiver->at[0], 3.0 / 64.0);
  // The end event is due 16 frames after entry, at 19/64 s. Running 40 frames goes well past it,
  // so a repeat at the held end would show up in the list.
  w.Frames(40);
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Hit", "Land"}));
  EXPECT_DOUBLE_EQ(receiver->at[1], 3.0 / 64.0 + 0.25);
}

TEST_F(Anim, AnEventThatChangesStateEndsTheStep) {
  State("Idle");
  // Both events sit at 0.5 s, Jump listed first. Jump leaves the state, so Land, which belongs to
  // the state just left, must be dropped although its time was reached in the same step.
  State("Jumping", Clip(1.0f, false, {}, {{0.5f, "Jump"}, {0.5f, "Land"}}));
  auto* a = Make();
  // Set before the clip plays, so that Jump finds its target when frame 32 reaches 0.5 s.
  receiver->jumpTo = a;
  a->Play("Jumping");
  w.Frames(32);
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Jump"}));
}

TEST_F(Anim, ClipsDriveTransformChannelsAndComponentFields) {
  std::vector<ClipCurve> curves;
  // An empty path means the animator's own object and an empty component means its transform;
  // otherwise the path names a child and the component a registered type.
  curves.push_back({"", "", "position.y", AnimationCurve::Linear({{0, 0}, {1, 2}})});
  curves.push_back({"Lid", "", "rotation.x", AnimationCurve::Linear({{0, 0}, {1, 90}})});
  curves.push_back({"Lid", "", "scale.z", AnimationCurve::Linear({{0, 1}, {1, 3}})});
  curves.push_back({"", "Receiver", "intensity", AnimationCurve::Linear({{0, 0}, {1, 4}})});
  curves.push_back({"", "Receiver", "tint.a", AnimationCurve::Linear({{0, 1}, {1, 0}})});
  curves.push_back({"", "Receiver", "level", AnimationCurve::Linear({{0, 0}, {1, 9}})});
  State("Open", Clip(1.0f, false, std::move(curves)));
  auto* a = Make();
  auto* lid = w.Make("Lid", &a->gameObject());
  // A rotation about y that no curve drives. The check for {45, 30, 0} shows that a curve on one
  // channel keeps the others.
  lid->transform().SetLocalEulerAngles({0, 30, 0});
  a->gameObject().transform().SetLocalPosition({5, 0, 0});
  a->Play("Open");                                                           // rebinds with the lid present
  w.Frames(32);                                                              // 0.5 s
  EXPECT_TRUE(host::test::Near(a->transform().localPosition(), {5, 1, 0}));  // x untouched
  EXPECT_TRUE(host::test::Near(lid->transform().localEulerAngles(), {45, 30, 0}, 1e-3f));
  EXPECT_NEAR(lid->transform().localScale().z, 2.0f, 1e-5f);
  EXPECT_NEAR(receiver->intensity, 2.0f, 1e-5f);
  // The tint curve drives alpha alone, from 1 to 0, so half way gives 0.5 with the other channels
  // still at 1.
  EXPECT_EQ(receiver->tint, Color(1, 1, 1, 0.5f));
  EXPECT_EQ(receiver->level, 5);  // 4.5 to the nearest whole value
  // 96 frames make 1.5 s on a clip of 1 s that does not loop.
  w.Frames(64);                   // past the end: holds the last value
  EXPECT_NEAR(receiver->intensity, 4.0f, 1e-5f);
}

TEST_F(Anim, MisuseIsRefusedWithOneWarningEach) {
  std::vector<ClipCurve> curves;
  curves.push_back({"Missing", "", "position.x", AnimationCurve::Constant(1)});
  // `calls` exists in the class but is not described to the type registry, so this is the second
  // of the two binding warnings expected below.
  curves.push_back({"", "Receiver", "calls", AnimationCurve::Constant(1)});
  State("Idle", Clip(1.0f, true, std::move(curves), {{0.0f, "NoSuchCall"}}));
  // Capturing starts before Make, so warnings raised while the animator wakes up are counted as
  // well.
  host::test::LogCapture log;
  auto* a = Make();
  a->SetBool("nope", true);
  a->SetBool("nope", true);
  // The name exists but with another type, which counts as a second parameter warning. The three
  // uses of "nope" share the first one.
  a->SetFloat("isStamping", 1.0f);  // a bool, not a float
  EXPECT_FALSE(a->GetBool("nope"));
  EXPECT_FALSE(a->Play("Nowhere"));
  // 130 frames are about 2.03 s, so the event at 0 comes due at 0, 1 and 2 s, yet warns once.
  w.Frames(130);  // the event's loop comes round three times
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "anim.parameter"), 2u);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "anim.state"), 1u);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "anim.binding"), 2u);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "anim.event"), 1u);
  // The refused SetFloat must not have switched the bool on through its stored value.
  EXPECT_FALSE(a->GetBool("isStamping"));
}

// Each curve that cannot be bound names its clip, property, object and why; the other curves of
// the clip still play.
TEST_F(Anim, UnbindableCurvesNameWhyAndTheRestPlay) {
  struct Case {
    const char* path;
    const char* component;
    const char* property;
    const char* why;
  };
  // The empty component sends a property to the transform, so "colour.x" is reported as a
  // transform property. A colour is driven one channel at a time, so plain "tint" is refused, as
  // is a channel on a plain number such as "intensity.x".
  const std::vector<Case> cases = {
      {"Missing", "", "position.x", "no object 'Missing'"},
      {"", "", "position.w", "unknown transform property 'position.w'"},
      {"", "", "colour.x", "unknown transform property 'colour.x'"},
      {"", "Nobody", "intensity", "no component Nobody"},
      {"", "Receiver", "brightness", "Receiver has no field 'brightness'"},
      {"", "Receiver", "note", "field 'note' is not a float, an int or a colour channel"},
      {"", "Receiver", "tint", "field 'tint' is not a float, an int or a colour channel"},
      {"", "Receiver", "tint.w", "field 'tint.w' is not a float, an int or a colour channel"},
      {"", "Receiver", "intensity.x", "field 'intensity.x' is not a float, an int or a colour channel"},
      {"", "Receiver", "level.r", "field 'level.r' is not a float, an int or a colour channel"},
  };
  std::vector<ClipCurve> curves;
  for (const Case& c : cases) curves.push_back({c.path, c.component, c.property, AnimationCurve::Constant(1)});
  // The one good curve comes last, behind all the refused ones, so binding must go on after a
  // failure. It writes 3 where the others carry 1.
  curves.push_back({"", "Receiver", "intensity", AnimationCurve::Constant(3)});
  State("Idle", Clip(1.0f, true, std::move(curves)));
  host::test::LogCapture log;
  Make();
  w.Frames(2);
  EXPECT_EQ(receiver->intensity, 3.0f);
  // Exactly one warning for each bad curve: the two frames played must not repeat them.
  ASSERT_EQ(log.Count(host::LogLevel::Warning, "anim.binding"), cases.size());
  for (const Case& c : cases) {
    // The object named is the animator's own, 'Rig', even when the curve's path asks for a child.
    // A clip built in code has no file name, hence the bracketed text.
    const std::string line =
        std::string("anim.binding: (clip made in code): curve '") + c.property + "' on 'Rig': " + c.why;
    EXPECT_EQ(log.Count(host::LogLevel::Warning, line), 1u) << line;
  }
}

// A component destroyed while its curve plays is no longer written, and values no field could
// be read as from content (not finite, an int beyond its range) leave the field as it was.
TEST_F(Anim, FieldWritesStopWithTheComponentAndSkipUnreadableValues) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<ClipCurve> curves;
  curves.push_back({"", "Receiver", "intensity", AnimationCurve::Constant(inf)});
  // 3e9 is finite but beyond the largest 32-bit int, 2147483647, so `level` must stay 0.
  curves.push_back({"", "Receiver", "level", AnimationCurve::Constant(3e9f)});
  curves.push_back({"", "Receiver", "tint.g", AnimationCurve::Constant(std::nanf(""))});
  // A good channel beside a bad one of the same colour: blue becomes 0.25 while green keeps its 1,
  // so skipping works channel by channel.
  curves.push_back({"", "Receiver", "tint.b", AnimationCurve::Constant(0.25f)});
  curves.push_back({"Other", "Receiver", "intensity", AnimationCurve::Constant(2)});
  State("Idle", Clip(1.0f, true, std::move(curves)));
  auto* a = Make();
  auto* other = w.Make("Other", &a->gameObject())->AddComponent<Receiver>();
  // "Other" was added after the animator woke, so its curve has to be bound anew. Rebind also
  // writes the values at once: the checks below run with no frame in between.
  a->Rebind();
  EXPECT_EQ(other->intensity, 2.0f);
  EXPECT_EQ(receiver->intensity, 0.0f);
  EXPECT_EQ(receiver->level, 0);
  EXPECT_EQ(receiver->tint, Color(1, 1, 0.25f, 1));
  // Destroys the component, not its object, so the path "Other" still leads somewhere while the
  // field behind it is gone.
  w.world.Destroy(other);
  w.Frames(3);  // the animator samples after the destruction; ASan would see a write
  EXPECT_EQ(receiver->tint, Color(1, 1, 0.25f, 1));
}

TEST_F(Anim, BadControllerLeavesTheAnimatorIdleWithAnError) {
  State("Idle");
  // No state is called "Ghost". One bad transition refuses the whole controller, so not even the
  // valid Idle is entered and the state name stays empty.
  Transition("Idle", "Ghost").conditions = {{"isStamping", AnimatorConditionMode::If, 0}};
  host::test::LogCapture log;
  auto* a = Make();
  EXPECT_EQ(log.Count(host::LogLevel::Error, "anim.bad_controller"), 1u);
  EXPECT_EQ(a->currentStateName(), "");
  w.Frames(2);

  // Each inconsistency the validator names.
  struct Case {
    const char* what;
    void (*breakIt)(AnimatorController&);
  };
  const Case cases[] = {
      {"needs a condition",
       [](AnimatorController& c) {
         // With no condition and no exit time nothing would say when to take this transition.
         c.transitions = {{"Idle", "Idle", {}, false, 1}};
       }},
      {"unknown parameter",
       [](AnimatorController& c) {
         c.transitions = {{"Idle", "Idle", {{"ghost", AnimatorConditionMode::If, 0}}, false, 1}};
       }},
      {"does not suit",
       [](AnimatorController& c) {
         // `speed` is a float, while `If` asks for something that is on or off.
         c.transitions = {{"Idle", "Idle", {{"speed", AnimatorConditionMode::If, 0}}, false, 1}};
       }},
      {"declared twice", [](AnimatorController& c) { c.states.push_back(c.states[0]); }},
      {"default state", [](AnimatorController& c) { c.defaultState = "Nope"; }},
  };
  for (const Case& k : cases) {
    // Starts from the good parameters and states but leaves out the transition to "Ghost", so the
    // fault found is the one breakIt puts in.
    AnimatorController c;
    c.parameters = ctrl->parameters;
    c.states = ctrl->states;
    k.breakIt(c);
    EXPECT_NE(c.Validate().find(k.what), std::string::npos) << k.what << ": " << c.Validate();
  }
}

TEST_F(Anim, ControllerSetOrSwappedAfterAwakeIsTakenUp) {
  State("Idle");
  State("Stamp");
  Transition("Idle", "Stamp").conditions = {{"isStamping", AnimatorConditionMode::If, 0}};
  auto* a = w.Make<Animator>("Late");  // awake without a controller
  a->controller = ctrl;
  // Set before any frame has run on the new controller; the value must still count when the first
  // frame looks at Idle's transition.
  a->SetBool("isStamping", true);
  w.Frames(1);
  EXPECT_EQ(a->currentStateName(), "Stamp");

  auto other = std::make_shared<AnimatorController>();
  // The old state, Stamp, had index 1, and this controller has a single state at index 0. It
  // declares no parameters either, so the old ones must go too.
  other->states.push_back({"Only", nullptr, 1.0f, ""});
  a->controller = other;  // the old state index must not be used on the new controller
  w.Frames(1);
  EXPECT_EQ(a->currentStateName(), "Only");
  EXPECT_FALSE(a->HasParameter("isStamping"));
}

TEST_F(Anim, ReEnablingStartsOverFromTheDefaults) {
  State("Idle");
  State("Stamp");
  Transition("Idle", "Stamp").conditions = {{"isStamping", AnimatorConditionMode::If, 0}};
  auto* a = Make();
  a->SetBool("isStamping", true);
  w.Frames(1);
  ASSERT_EQ(a->currentStateName(), "Stamp");
  a->gameObject().SetActive(false);
  // The restart belongs to the activation itself, since no frame runs before the checks. If the
  // bool stayed true, the next frame would leave Idle again.
  a->gameObject().SetActive(true);
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_FALSE(a->GetBool("isStamping"));
}

TEST(AnimCurve, HermiteKeysAndStraightSegments) {
  // Slope 2 up to time 2, then slope -3: 0.5 gives 1, and 2.5 gives 4 - 1.5 = 2.5. Times outside
  // the keys take the nearest end value.
  const AnimationCurve line = AnimationCurve::Linear({{0, 0}, {2, 4}, {3, 1}});
  EXPECT_FLOAT_EQ(line.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1);
  EXPECT_FLOAT_EQ(line.Evaluate(2.5f), 2.5f);
  EXPECT_FLOAT_EQ(line.Evaluate(9), 1);
  // Flat tangents: an S between the keys, symmetric about the middle.
  const AnimationCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  // Flat tangents between 0 and 1 give 3t² - 2t³, so 0.1 yields 0.028. The values at 0.25 and 0.75
  // are 0.15625 and 0.84375, which add up to 1.
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.25f) + ease.Evaluate(0.75f), 1.0f);
  // A curve without keys gives 0 instead of failing.
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0);
}

// Clips and controllers are content files; their errors name the file and the member.
class AnimContent : public ::testing::Test {
 protected:
  void SetUp() override {
    host::RegisterAnimTypes();
    host::Types().Register<Receiver>("Receiver");
    // The test's name in the folder keeps the tests of this fixture apart in the shared temp
    // directory.
    root = std::filesystem::temp_directory_path() /
           ("anim_content_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Made up front because an ofstream does not create missing folders.
    std::filesystem::create_directories(root / "anim");
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // loader reads it.
  void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

  TestWorld w;
  std::filesystem::path root;
};

TEST_F(AnimContent, ControllerAndClipLoadFromJson) {
  // Keys come in both forms: [time, value] pairs, and objects that can also set tangents. The flat
  // tangents on intensity make its middle value 0.5.
  Write("anim/bob.clip.json", R"({"asset": "AnimationClip", "loop": true,
    "curves": [{"property": "position.y", "keys": [[0, 0], [0.5, 1], [1, 0]]},
               {"component": "Receiver", "property": "intensity",
                "keys": [{"time": 0, "value": 0, "outTangent": 0}, {"time": 1, "value": 1, "inTangent": 0}]}],
    "events": [{"time": 0.5, "function": "Hit"}]})");
  // Bob is listed first, so starting in Still shows that `defaultState` is read and not just the
  // first state taken.
  Write("anim/bob.controller.json", R"({"asset": "AnimatorController",
    "parameters": [{"name": "go", "type": "Trigger"}, {"name": "rate", "type": "Float", "default": 2}],
    "defaultState": "Still",
    "states": [{"name": "Bob", "clip": "anim/bob.clip.json", "speedParameter": "rate"}, {"name": "Still"}],
    "transitions": [{"from": "Still", "to": "Bob", "conditions": [{"parameter": "go", "mode": "If"}]}]})");
  Write("rig.prefab.json", R"({"prefab": {"name": "Rig", "components": [
    {"type": "Receiver"}, {"type": "Animator", "controller": "anim/bob.controller.json"}]}})");
  host::FolderContentSource folder(root);
  host::ContentLoader loader(w.world, folder);
  auto prefab = loader.LoadPrefab("rig.prefab.json");
  ASSERT_TRUE(prefab) << prefab.error().message;
  auto* rig = w.world.Instantiate(*prefab.value());
  auto* a = rig->GetComponent<Animator>();
  auto* r = rig->GetComponent<Receiver>();
  EXPECT_EQ(a->currentStateName(), "Still");
  EXPECT_FLOAT_EQ(a->GetFloat("rate"), 2.0f);
  a->SetTrigger("go");
  // This frame enters Bob at clip time 0; the 16 frames after it each advance the clip by 2/64 s,
  // which lands on the event and the middle key together.
  w.Frames(1);
  EXPECT_EQ(a->currentStateName(), "Bob");
  w.Frames(16);  // 0.25 s at rate 2: clip time 0.5
  EXPECT_EQ(r->calls, (std::vector<std::string>{"Hit"}));
  EXPECT_NEAR(rig->transform().localPosition().y, 1.0f, 1e-5f);
  EXPECT_NEAR(r->intensity, 0.5f, 1e-5f);
}

TEST_F(AnimContent, BadMembersAreNamed) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {R"({"asset": "AnimationClip", "curves": [{"property": "position.y", "keys": [[0, 0]], "paht": "x"}]})",
       "unknown key 'paht'"},
      {R"({"asset": "AnimationClip", "curves": [{"property": "position.y", "keys": [[0]]}]})", "key 0"},
      {R"({"asset": "AnimationClip", "curves": [{"property": "position.y", "keys": []}]})", "has no keys"},
      {R"({"asset": "AnimationClip", "events": [{"time": -1, "function": "Hit"}]})", "negative"},
      {R"({"asset": "AnimatorController", "parameters": [{"name": "a", "type": "Integer"}]})", "unknown enum"},
      {R"({"asset": "AnimatorController", "transitions": [{"from": "A"}]})", "missing key 'to'"},
  };
  // Numbers the files, so each case has its own path and the check below can tell that the message
  // names the right one.
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = "anim/bad" + std::to_string(n++) + ".json";
    Write(path, c.text);
    host::FolderContentSource folder(root);
    host::ContentLoader loader(w.world, folder);
    auto r = loader.LoadAsset(path);
    ASSERT_FALSE(r) << c.text;
    // The message has to hold both the faulty member and the file's path, since either one alone
    // would not lead an author to the spot.
    EXPECT_NE(r.error().message.find(c.error), std::string::npos) << r.error().message;
    EXPECT_NE(r.error().message.find(path), std::string::npos) << r.error().message;
  }
}

}  // namespace
