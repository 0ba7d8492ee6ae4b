// Visibility controllers: the fade and slide controllers' notification sequences and positions,
// and the composite that forwards to other objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_world.h"
#include "framework/ui/canvas_group_visibility.h"
#include "framework/ui/compose_canvas_element_visibility_controller.h"
#include "framework/ui/rect_transform_tween.h"
#include "framework/ui/ui_types.h"
#include "host/content/content_loader.h"
#include "host/ui/canvas_group.h"
#include "host/ui/rect_transform.h"
#include "host/ui/ui_module.h"

namespace {

using Orvane::CanvasGroupVisibility;
using Orvane::ComposeCanvasElementVisibilityController;
using Orvane::IUIVisibilityController;
using Orvane::RectTransformTween;

// Appends "StartShow", "EndShow", "StartHide", "EndHide" as the controller raises them.
void Record(IUIVisibilityController& c, std::vector<std::string>& out) {
  // The handlers keep a reference to out, so the vector must still exist whenever the controller
  // raises an event. They append in the order raised, which lets the tests compare whole
  // sequences.
  c.GetOnStartShowEvent().Subscribe([&out] { out.emplace_back("StartShow"); });
  c.GetOnEndShowEvent().Subscribe([&out] { out.emplace_back("EndShow"); });
  c.GetOnStartHideEvent().Subscribe([&out] { out.emplace_back("StartHide"); });
  c.GetOnEndHideEvent().Subscribe([&out] { out.emplace_back("EndHide"); });
}

using Strings = std::vector<std::string>;

// Registers the types under their content names before any test adds a component (a class first
// used unregistered would keep its C++ name).
class UiTypesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    host::RegisterUiTypes();
    Orvane::RegisterUiTypes();
  }
};
// GoogleTest takes ownership of the environment, so nothing here deletes it. The variable exists
// to make the call run during static initialisation, ahead of RUN_ALL_TESTS, which then calls
// SetUp before the first test.
[[maybe_unused]] ::testing::Environment* const kUiTypes = ::testing::AddGlobalTestEnvironment(new UiTypesEnvironment);

// Tests of the fade controller: Build makes a panel, a request is sent to fade, Alphas runs frames
// and samples the group, and events holds what was raised meanwhile.
class VisibilityFade : public ::testing::Test {
 protected:
  // A power of two, so the sums are exact and the floats can be compared with EXPECT_EQ. With the
  // default 0.5 s animation one frame moves the alpha by 0.125 / 0.5 = 0.25, and a full fade takes
  // four frames.
  static constexpr double kDt = 0.125;

  // A panel object with the fade controller and its group, and a child container; awake.
  void Build(bool showByDefault, float animationTime = 0.5f) {
    panel = w.Make("Panel");
    // The panel stays inactive while its fields are filled in, so the controller wakes at
    // SetActive(true) below with its container, group and showByDefault already in place. Adding
    // it to an active panel would wake it with unset fields.
    panel->SetActive(false);
    container = w.Make("Container", panel)->AddComponent<host::RectTransform>();
    group = panel->AddComponent<host::CanvasGroup>();
    fade = panel->AddComponent<CanvasGroupVisibility>();
    fade->container = container;
    fade->canvasGroup = group;
    fade->showByDefault = showByDefault;
    fade->animationTime = animationTime;
    panel->SetActive(true);
    Record(*fade, events);
  }
  // Reads the container's own flag, not whether its parents are active, so the answer still means
  // something while the panel itself is switched off.
  bool ContainerActive() const { return container->gameObject().activeSelf(); }
  // Alpha after each of `frames` frames of kDt.
  std::vector<float> Alphas(int frames) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
      w.Frames(1, kDt);
      out.push_back(group->alpha());
    }
    return out;
  }

  host::test::TestWorld w;
  host::GameObject* panel = nullptr;
  host::RectTransform* container = nullptr;
  host::CanvasGroup* group = nullptr;
  CanvasGroupVisibility* fade = nullptr;
  Strings events;
};

TEST_F(VisibilityFade, StartsAsShowByDefaultSaysWithoutNotifications) {
  Build(true);
  EXPECT_EQ(group->alpha(), 1.0f);
  EXPECT_TRUE(ContainerActive());
  // Build points the fixture's members at the new panel. The first one stays in the world, and
  // both append to the same events list.
  Build(false);  // a second panel
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(ContainerActive());
  EXPECT_TRUE(events.empty());
}

TEST_F(VisibilityFade, FullFadeStepsOncePerFrameWithStartAndEndNotifications) {
  Build(false);
  fade->Show();
  EXPECT_EQ(events, Strings{"StartShow"});
  // Show itself raises StartShow but leaves the container off; it is switched on during the frames
  // that follow.
  EXPECT_FALSE(ContainerActive());
  EXPECT_EQ(Alphas(4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_TRUE(ContainerActive());
  EXPECT_EQ(events, (Strings{"StartShow", "EndShow"}));
  events.clear();
  fade->Hide();
  EXPECT_EQ(Alphas(3), (std::vector<float>{0.75f, 0.5f, 0.25f}));
  EXPECT_TRUE(ContainerActive()) << "active while the alpha is above 0";
  // The first of these frames takes the alpha from 0.25 to 0, and the second shows that it stays
  // there instead of going below.
  EXPECT_EQ(Alphas(2), (std::vector<float>{0.0f, 0.0f}));
  EXPECT_FALSE(ContainerActive());
  EXPECT_EQ(events, (Strings{"StartHide", "EndHide"}));
}

TEST_F(VisibilityFade, RequestForTheCurrentStateRaisesOnlyTheEnd) {
  Build(false);
  // The panel is already hidden, so the answer comes inside the call, with no frame run: EndHide
  // without a StartHide. Code waiting for the end of a hide is therefore not left waiting.
  fade->Hide();
  EXPECT_EQ(events, Strings{"EndHide"});
  fade->Show();
  // Called for its four frames, which finish the fade; the samples are not needed.
  Alphas(4);
  events.clear();
  fade->Show();
  EXPECT_EQ(events, Strings{"EndShow"});
}

TEST_F(VisibilityFade, NewTargetDuringAFadeTurnsItAroundWithoutAStart) {
  Build(false);
  fade->Show();
  EXPECT_EQ(Alphas(2), (std::vector<float>{0.25f, 0.5f}));
  fade->Hide();
  EXPECT_EQ(fade->TargetAlpha(), 0.0f);
  EXPECT_EQ(Alphas(3), (std::vector<float>{0.25f, 0.0f, 0.0f}));
  // The interrupted show gets no EndShow and the hide no StartHide, so listeners can't count on
  // start and end notifications coming in matching pairs.
  EXPECT_EQ(events, (Strings{"StartShow", "EndHide"}));
}

TEST_F(VisibilityFade, OnAnInactiveObjectTheChangeAppliesAtOnce) {
  Build(false);
  // A fade needs frames on an active object. With the panel off, Show has to reach alpha 1, switch
  // the container on and raise both notifications before it returns.
  panel->SetActive(false);
  fade->Show();
  EXPECT_EQ(group->alpha(), 1.0f);
  EXPECT_TRUE(ContainerActive());
  EXPECT_EQ(events, (Strings{"StartShow", "EndShow"}));
  // A fade cut short by deactivation does not block the next request.
  panel->SetActive(true);
  fade->Hide();
  // One frame takes the alpha from 1 to 0.75, then deactivation cuts the hide short. It never
  // raises EndHide, and the Show that follows adds EndShow with no second StartShow.
  w.Frames(1, kDt);
  panel->SetActive(false);
  fade->Show();
  EXPECT_EQ(group->alpha(), 1.0f);
  EXPECT_EQ(events, (Strings{"StartShow", "EndShow", "StartHide", "EndShow"}));
}

TEST_F(VisibilityFade, ImmediateOperationsSetEverythingButTheTargetAndRaiseNothing) {
  Build(false);
  fade->ShowImmediately();
  EXPECT_EQ(group->alpha(), 1.0f);
  EXPECT_TRUE(group->interactable);
  EXPECT_TRUE(ContainerActive());
  // The target is still the 0 that Build(false) left, although the alpha is now 1. TargetAlpha
  // tells what the last animated request asked for, not what is on screen.
  EXPECT_EQ(fade->TargetAlpha(), 0.0f);
  fade->HideImmediately();
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(group->interactable);
  EXPECT_FALSE(ContainerActive());
  EXPECT_TRUE(events.empty());
  // A running fade goes on from wherever the immediate operation left the alpha.
  fade->Show();
  Alphas(2);
  // Two frames brought the alpha to 0.5 and this puts it back to 0, but the show is still running
  // towards 1. It therefore needs four more steps of 0.25, not two.
  fade->HideImmediately();
  EXPECT_EQ(Alphas(4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_FALSE(group->interactable) << "the animated operations leave the flag alone";
  EXPECT_EQ(events, (Strings{"StartShow", "EndShow"}));
}

TEST_F(VisibilityFade, ZeroAnimationTimeCompletesInOneFrame) {
  // With no duration to divide the frame time by, the fade must still land on exactly 1 in its
  // first frame and raise both notifications.
  Build(false, 0.0f);
  fade->Show();
  EXPECT_EQ(Alphas(1), std::vector<float>{1.0f});
  EXPECT_EQ(events, (Strings{"StartShow", "EndShow"}));
}

// The same arrangement for the slide controller, which moves the container's anchored position
// instead of changing an alpha.
class VisibilitySlide : public ::testing::Test {
 protected:
  static constexpr double kDt = 0.125;

  void Build(bool showByDefault) {
    panel = w.Make("Panel");
    // Inactive until the fields are set, for the same reason as in the fade tests: the controller
    // places the container when it wakes.
    panel->SetActive(false);
    container = w.Make("Container", panel)->AddComponent<host::RectTransform>();
    slide = panel->AddComponent<RectTransformTween>();
    slide->container = container;
    // The shown place is (0, 0), so y alone tells the progress. At 0.5 s for 400 units, a frame of
    // kDt moves the container by 400 * 0.125 / 0.5 = 100.
    slide->hidePosition = host::Vector2{0.0f, -400.0f};
    slide->transitionDuration = 0.5f;
    slide->showByDefault = showByDefault;
    panel->SetActive(true);
    Record(*slide, events);
  }
  float Y() const { return container->anchoredPosition().y; }
  std::vector<float> Ys(int frames) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
      w.Frames(1, kDt);
      out.push_back(Y());
    }
    return out;
  }

  host::test::TestWorld w;
  host::GameObject* panel = nullptr;
  host::RectTransform* container = nullptr;
  RectTransformTween* slide = nullptr;
  Strings events;
};

TEST_F(VisibilitySlide, ShowFromHiddenSlidesForTheDurationThenEnds) {
  Build(false);
  EXPECT_EQ(Y(), -400.0f);
  // Normalized time runs from 0 at the shown place to 1 at the hidden one, so y is -400 times it.
  // Show counts it down and Hide counts it up.
  EXPECT_EQ(slide->NormalizedTime(), 1.0f);
  slide->Show();
  EXPECT_EQ(events, Strings{"StartShow"});
  // Normalized time goes 0.75, 0.5, 0.25, 0 over these four frames, and EndShow has been raised by
  // the end of the last one.
  EXPECT_EQ(Ys(4), (std::vector<float>{-300.0f, -200.0f, -100.0f, 0.0f}));
  EXPECT_EQ(events, (Strings{"StartShow", "EndShow"}));
  EXPECT_FLOAT_EQ(container->anchoredPosition().x, 0.0f);
}

TEST_F(VisibilitySlide, HideHalfwayThroughAShowTurnsBackWithoutAStart) {
  Build(false);
  slide->Show();
  // Two frames leave the slide at normalized time 0.5. Hide carries on from there instead of
  // jumping to either end.
  EXPECT_EQ(Ys(2), (std::vector<float>{-300.0f, -200.0f}));
  slide->Hide();
  // 0.75, 1.0, then one clamped step past the end before the slide stops.
  EXPECT_EQ(Ys(3), (std::vector<float>{-300.0f, -400.0f, -400.0f}));
  EXPECT_EQ(events, (Strings{"StartShow", "EndHide"}));
  EXPECT_EQ(slide->NormalizedTime(), 1.0f);
}

TEST_F(VisibilitySlide, RequestsForTheCurrentPlaceStartFromWhereThePanelIs) {
  Build(false);
  slide->Hide();  // already hidden: the start test looks at the place, not the request
  EXPECT_EQ(events, Strings{"StartShow"});
  EXPECT_EQ(Ys(1), std::vector<float>{-400.0f});
  // The start notification follows from where the panel is and the end one from what was asked. A
  // Hide on a hidden panel thus reports StartShow and then EndHide.
  EXPECT_EQ(events, (Strings{"StartShow", "EndHide"}));

  events.clear();
  // Puts the panel at the shown place without a notification, so the StartHide below can come only
  // from the Show that follows.
  slide->ShowImmediately();
  slide->Show();  // already shown: one step towards hidden, then back to (0, 0)
  EXPECT_EQ(events, Strings{"StartHide"});
  EXPECT_EQ(Ys(1), std::vector<float>{0.0f});
  EXPECT_EQ(events, (Strings{"StartHide", "EndShow"}));
}

TEST_F(VisibilitySlide, ImmediateOperationsStopTheSlideSilently) {
  Build(true);
  EXPECT_EQ(Y(), 0.0f);
  EXPECT_TRUE(events.empty());
  slide->Hide();
  w.Frames(1, kDt);
  // Unlike the fade, the slide is stopped by an immediate operation: the three frames run
  // afterwards leave y at 0. The interrupted hide raises no EndHide, so StartHide stays the sole
  // entry.
  slide->ShowImmediately();
  EXPECT_EQ(Y(), 0.0f);
  EXPECT_EQ(Ys(3), (std::vector<float>{0.0f, 0.0f, 0.0f}));
  slide->HideImmediately();
  EXPECT_EQ(Y(), -400.0f);
  EXPECT_EQ(events, Strings{"StartHide"});
}

// A visibility controller that records the requests it gets.
class RecordingVisibility : public host::Component, public IUIVisibilityController {
 public:
  // Shared by all instances, so one list shows the order across several objects. A test must point
  // it at its own vector before the first request, because Note writes through it unchecked.
  static Strings* log;
  // In the order of the getters below: start show, end show, start hide, end hide. The getters
  // return these very members, so a test can tell by address whose event it was given.
  Orvane::SubscriptionEvent events[4];
  void Show() override { Note("Show"); }
  void Hide() override { Note("Hide"); }
  void ShowImmediately() override { Note("ShowImmediately"); }
  void HideImmediately() override { Note("HideImmediately"); }
  Orvane::SubscriptionEvent& GetOnStartShowEvent() override { return events[0]; }
  Orvane::SubscriptionEvent& GetOnEndShowEvent() override { return events[1]; }
  Orvane::SubscriptionEvent& GetOnStartHideEvent() override { return events[2]; }
  Orvane::SubscriptionEvent& GetOnEndHideEvent() override { return events[3]; }

 private:
  void Note(const char* what) { log->push_back(gameObject().name() + "." + what); }
};
Strings* RecordingVisibility::log = nullptr;

TEST(VisibilityCompose, ForwardsEachRequestInListOrderAndSkipsObjectsWithoutController) {
  host::test::TestWorld w;
  Strings log;
  RecordingVisibility::log = &log;
  auto* compose = w.Make<ComposeCanvasElementVisibilityController>("Compose");
  auto* b = w.Make<RecordingVisibility>("B");
  auto* a = w.Make<RecordingVisibility>("A");
  host::GameObject* plain = w.Make("Plain");
  compose->gameObject().AddComponent<RecordingVisibility>();  // its own object: listed, not looped
  // B stands before A so that forwarding by name order would show. The object without a controller
  // and the null entry must be passed over without ending the walk.
  compose->visibilityControllers = {&b->gameObject(), plain, nullptr, &a->gameObject(), &compose->gameObject()};
  compose->Show();
  compose->Hide();
  compose->ShowImmediately();
  compose->HideImmediately();
  // One request reaches the whole list before the next begins. The composite's own object is
  // listed too, and there the other controller answers, not the composite itself.
  EXPECT_EQ(log, (Strings{"B.Show", "A.Show", "Compose.Show", "B.Hide", "A.Hide", "Compose.Hide", "B.ShowImmediately",
                          "A.ShowImmediately", "Compose.ShowImmediately", "B.HideImmediately", "A.HideImmediately",
                          "Compose.HideImmediately"}));
  // The getters don't merge events: they hand out those of the first controller found, here B's.
  // Something subscribed through the composite hears nothing that A raises.
  EXPECT_EQ(&compose->GetOnStartShowEvent(), &b->events[0]);
  EXPECT_EQ(&compose->GetOnEndShowEvent(), &b->events[1]);
  EXPECT_EQ(&compose->GetOnStartHideEvent(), &b->events[2]);
  EXPECT_EQ(&compose->GetOnEndHideEvent(), &b->events[3]);
  // The vector dies with this test, so the static pointer must not go on pointing at it.
  RecordingVisibility::log = nullptr;
}

TEST(VisibilityCompose, EventGettersOfAnEmptyListFailWithALoggedError) {
  host::test::TestWorld w;
  auto* compose = w.Make<ComposeCanvasElementVisibilityController>("Compose");
  host::test::LogCapture log;
  Orvane::SubscriptionEvent& e = compose->GetOnEndHideEvent();
  e.Subscribe([] {});
  e.Invoke();  // usable, though nothing else raises it
  // A list whose objects have no controller counts as empty too, so this getter logs the second of
  // the two errors.
  compose->visibilityControllers = {w.Make("Plain")};
  compose->GetOnStartShowEvent();
  EXPECT_EQ(log.Count(host::LogLevel::Error, "ui.compose_empty"), 2u);
  compose->Show();  // nothing to forward to: no failure
}

// Two composites that list each other forward once round the cycle and stop with a logged error.
TEST(VisibilityCompose, CompositesListingEachOtherStopInsteadOfRecursing) {
  host::test::TestWorld w;
  Strings log;
  RecordingVisibility::log = &log;
  auto* first = w.Make<ComposeCanvasElementVisibilityController>("First");
  auto* second = w.Make<ComposeCanvasElementVisibilityController>("Second");
  auto* panel = w.Make<RecordingVisibility>("Panel");
  first->visibilityControllers = {&second->gameObject(), &panel->gameObject()};
  second->visibilityControllers = {&first->gameObject()};
  host::test::LogCapture capture;
  // Show goes from First to Second and back to First, where it is stopped. First then continues
  // with its next entry, so the panel gets the request exactly once.
  first->Show();
  EXPECT_EQ(log, (Strings{"Panel.Show"}));
  // The getter goes round the same cycle from Second. It must still return a reference, so it
  // gives an event of its own and logs the second error.
  Orvane::SubscriptionEvent& e = second->GetOnStartShowEvent();
  e.Invoke();  // the detached event: usable, never raised by anyone else
  EXPECT_EQ(capture.Count(host::LogLevel::Error, "ui.compose_cycle"), 2u);
  RecordingVisibility::log = nullptr;
}

TEST(VisibilityContent, ControllersLoadByTheirFieldNames) {
  host::test::TestWorld w;
  // The loader has to be given a source, but the scene text is passed to it directly below.
  host::FolderContentSource folder(std::filesystem::temp_directory_path());
  host::ContentLoader loader(w.world, folder);
  // The keys must match the registered field names exactly, underscores and capitals included for
  // the fade. References may name the component or leave it to the field's type, and they may
  // point to Box although it is described later in the text.
  auto r = loader.LoadSceneText("panel.scene.json", R"({"scene": "S", "objects": [
    {"name": "Panel", "components": [
       {"type": "CanvasGroup"},
       {"type": "CanvasGroupVisibility", "_Container": {"object": "Panel/Box", "component": "RectTransform"},
        "_CanvasGroup": {"object": "Panel"}, "_AnimationTime": 0.25, "_ShowByDefault": true},
       {"type": "RectTransformTween", "transitionDuration": 0.75, "hidePosition": [10, 20],
        "showByDefault": false, "container": {"object": "Panel/Box"}},
       {"type": "ComposeCanvasElementVisibilityController", "visibilityControllers": [{"object": "Panel"}]}],
     "children": [{"name": "Box", "components": [{"type": "RectTransform"}]}]}]})");
  ASSERT_TRUE(r) << r.error().message;
  host::GameObject* panel = r.value()[0];
  auto* fade = panel->GetComponent<CanvasGroupVisibility>();
  auto* slide = panel->GetComponent<RectTransformTween>();
  auto* compose = panel->GetComponent<ComposeCanvasElementVisibilityController>();
  // Stops the test here if a component is missing, because the lines below use all three pointers.
  ASSERT_TRUE(fade && slide && compose);
  EXPECT_EQ(fade->container.Get(), panel->transform().GetChild(0)->gameObject().GetComponent<host::RectTransform>());
  EXPECT_EQ(fade->canvasGroup.Get(), panel->GetComponent<host::CanvasGroup>());
  EXPECT_FLOAT_EQ(fade->animationTime, 0.25f);
  EXPECT_TRUE(fade->showByDefault);
  EXPECT_FLOAT_EQ(slide->transitionDuration, 0.75f);
  EXPECT_FLOAT_EQ(slide->hidePosition.y, 20.0f);
  // One reference named its component and the other did not; both must find the same
  // RectTransform.
  EXPECT_EQ(slide->container.Get(), fade->container.Get());
  ASSERT_EQ(compose->visibilityControllers.size(), 1u);
  EXPECT_EQ(compose->visibilityControllers[0].Get(), panel);
}

}  // namespace
