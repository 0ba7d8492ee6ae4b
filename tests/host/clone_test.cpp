// Cloning templates and live objects: deep copies, reference remapping, creation inside the call,
// placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/recording_component.h"
#include "common/test_world.h"
#include "host/scene/world.h"

namespace host {
namespace {

using Lines = std::vector<std::string>;
using test::EarlyRecording;
using test::LateRecording;
using test::Near;
using test::RecordingComponent;
using test::SameRotation;

class Link : public Component {
 public:
  Ref<GameObject> object;
  Ref<Transform> place;
  Ref<Link> peer;
  std::vector<Ref<Link>> peers;
  int count = 0;
  int runtime = 0;              // not declared: a clone starts from the default
  Link* peerInAwake = nullptr;  // what the creation step saw

  void Awake() override { peerInAwake = peer.Get(); }

  static void Describe(TypeBuilder<Link>& t) {
    t.Field("object", &Link::object);
    t.Field("place", &Link::place);
    t.Field("peer", &Link::peer);
    t.Field("peers", &Link::peers);
    t.Field("count", &Link::count);
  }
};

// Clones `source` once from its creation step (a spawner that copies the template it came from).
// Static, not a field: a field pointing at the template would be remapped to the copy.
class Recloner : public Component {
 public:
  static inline GameObject* source = nullptr;
  static inline GameObject* made = nullptr;
  void Awake() override {
    if (GameObject* s = source; s != nullptr) {
      source = nullptr;  // the copy's own Recloner does not clone again
      made = world().Instantiate(*s);
    }
  }
};

// Prefab [Link, LateRecording] { Body [Link, EarlyRecording] at (1, 0, 0) { Hidden (inactive)
// [RecordingComponent] } }, with links into the hierarchy and out of it.
class CloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outside = w.Make<Link>("Outside");
    prefab = w.Template("Prefab");
    body = w.Template("Body", prefab);
    hidden = w.Template("Hidden", body);
    body->transform().SetLocalPosition({1, 0, 0});
    hidden->SetActive(false);
    rootLink = prefab->AddComponent<Link>();
    prefab->AddComponent<LateRecording>();
    bodyLink = body->AddComponent<Link>();
    body->AddComponent<EarlyRecording>();
    hidden->AddComponent<RecordingComponent>();

    rootLink->object = body;
    rootLink->place = &body->transform();
    rootLink->peer = bodyLink;
    rootLink->peers = {bodyLink, rootLink, outside};
    rootLink->count = 5;
    rootLink->runtime = 9;
    bodyLink->object = &outside->gameObject();
    bodyLink->place = &outside->transform();
    bodyLink->peer = rootLink;
  }

  test::RecordLog log;
  test::TestWorld w;
  Link* outside = nullptr;
  GameObject* prefab = nullptr;
  GameObject* body = nullptr;
  GameObject* hidden = nullptr;
  Link* rootLink = nullptr;
  Link* bodyLink = nullptr;
};

TEST_F(CloneTest, ReferencesInsideTheCopyAreRemappedAndOthersKept) {
  GameObject* clone = w.world.Instantiate(*prefab);
  ASSERT_NE(clone, nullptr);
  ASSERT_EQ(clone->transform().childCount(), 1U);
  GameObject* cloneBody = &clone->transform().GetChild(0)->gameObject();
  auto* cRoot = clone->GetComponent<Link>();
  auto* cBody = cloneBody->GetComponent<Link>();
  ASSERT_NE(cRoot, rootLink);
  ASSERT_NE(cBody, bodyLink);

  EXPECT_EQ(cRoot->object.Get(), cloneBody);
  EXPECT_EQ(cRoot->place.Get(), &cloneBody->transform());
  EXPECT_EQ(cRoot->peer.Get(), cBody);
  EXPECT_EQ(cRoot->peers, (std::vector<Ref<Link>>{cBody, cRoot, outside}));
  EXPECT_EQ(cBody->peer.Get(), cRoot);
  // Outside the cloned hierarchy: kept as they were.
  EXPECT_EQ(cBody->object.Get(), &outside->gameObject());
  EXPECT_EQ(cBody->place.Get(), &outside->transform());

  // Declared settings copied, undeclared state not; the template is untouched.
  EXPECT_EQ(cRoot->count, 5);
  EXPECT_EQ(cRoot->runtime, 0);
  EXPECT_EQ(rootLink->peer.Get(), bodyLink);
  EXPECT_FALSE(rootLink->hasAwoken());
  EXPECT_TRUE(prefab->isTemplate());
  EXPECT_FALSE(clone->isTemplate());
  EXPECT_TRUE(Near(cloneBody->transform().localPosition(), {1, 0, 0}));
}

// A creation step that clones the same template again, inside the first clone: each copy's
// references point into that copy, and the component asked for is the first copy's.
TEST_F(CloneTest, ACloneMadeInsideACreationStepKeepsBothCopiesApart) {
  prefab->AddComponent<Recloner>();
  Recloner::source = prefab;
  Recloner::made = nullptr;
  Link* first = w.world.Instantiate(*rootLink);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(Recloner::made, nullptr);
  GameObject* second = Recloner::made;
  Recloner::made = nullptr;
  ASSERT_NE(&first->gameObject(), second);
  EXPECT_FALSE(first->gameObject().isTemplate());
  for (GameObject* copy : {&first->gameObject(), second}) {
    auto* root = copy->GetComponent<Link>();
    auto* bodyCopy = copy->transform().GetChild(0)->gameObject().GetComponent<Link>();
    EXPECT_EQ(root->peer.Get(), bodyCopy) << copy->name();
    EXPECT_EQ(bodyCopy->peer.Get(), root) << copy->name();
    EXPECT_EQ(root->peers, (std::vector<Ref<Link>>{bodyCopy, root, outside}));
  }
}

TEST_F(CloneTest, CreationStepsRunInsideTheCallWithFieldsInPlace) {
  GameObject* clone = w.world.Instantiate(*prefab);
  EXPECT_EQ(log.lines(), (Lines{"Body.Awake", "Body.OnEnable", "Prefab.Awake", "Prefab.OnEnable"}));
  auto* cRoot = clone->GetComponent<Link>();
  EXPECT_TRUE(cRoot->hasAwoken());
  EXPECT_EQ(cRoot->peerInAwake, clone->transform().GetChild(0)->gameObject().GetComponent<Link>());
  EXPECT_EQ(log.Count("Body.Start"), 0U);
  w.Frames(1);
  EXPECT_EQ(log.Only({"Start"}), (Lines{"Body.Start", "Prefab.Start"}));
}

TEST_F(CloneTest, AnInactiveTemplateChildStaysInactiveUntilActivated) {
  GameObject* clone = w.world.Instantiate(*prefab);
  Transform* found = clone->transform().Find("Body/Hidden");
  ASSERT_NE(found, nullptr);
  GameObject* cHidden = &found->gameObject();
  EXPECT_FALSE(cHidden->activeSelf());
  EXPECT_FALSE(cHidden->activeInHierarchy());
  w.Frames(2);
  EXPECT_TRUE(log.Of("Hidden").empty());

  cHidden->SetActive(true);
  EXPECT_EQ(log.Of("Hidden"), (Lines{"Hidden.Awake", "Hidden.OnEnable"}));
}

TEST_F(CloneTest, ACloneUnderAnInactiveParentWaitsForActivation) {
  GameObject* holder = w.Make("Holder");
  holder->SetActive(false);
  GameObject* clone = w.world.Instantiate(*prefab, &holder->transform());
  EXPECT_EQ(clone->transform().parent(), &holder->transform());
  EXPECT_TRUE(log.lines().empty());
  holder->SetActive(true);
  EXPECT_EQ(log.Only({"Awake"}), (Lines{"Body.Awake", "Prefab.Awake"}));
}

TEST_F(CloneTest, CloningALiveObjectCopiesItsSettingsNotItsState) {
  GameObject* live = w.world.Instantiate(*prefab);
  live->SetTag("Player");
  live->SetLayer(9);
  auto* liveRoot = live->GetComponent<Link>();
  liveRoot->count = 12;
  liveRoot->runtime = 3;
  live->GetComponent<LateRecording>()->SetEnabled(false);
  w.Frames(1);
  log.Clear();

  GameObject* copy = w.world.Instantiate(*live);
  EXPECT_EQ(copy->tag(), "Player");
  EXPECT_EQ(copy->layer(), 9);
  auto* copyRoot = copy->GetComponent<Link>();
  EXPECT_EQ(copyRoot->count, 12);
  EXPECT_EQ(copyRoot->runtime, 0);
  EXPECT_EQ(copyRoot->peer.Get(), copy->transform().GetChild(0)->gameObject().GetComponent<Link>());
  EXPECT_FALSE(copy->GetComponent<LateRecording>()->enabled());
  // The disabled recorder is created but not enabled; the live original runs nothing again.
  EXPECT_EQ(log.lines(), (Lines{"Body.Awake", "Body.OnEnable", "Prefab.Awake"}));
  EXPECT_EQ(liveRoot->peer.Get(), live->transform().GetChild(0)->gameObject().GetComponent<Link>());

  // Cloning by component hands back the copy's counterpart.
  Link* third = w.world.Instantiate(*liveRoot);
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third, liveRoot);
  EXPECT_NE(&third->gameObject(), live);
  EXPECT_EQ(third->count, 12);
  EXPECT_TRUE(third->hasAwoken());
}

TEST_F(CloneTest, PlacementFollowsTheCall) {
  GameObject* parent = w.Make("Parent");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  parent->transform().SetLocalScale({2, 2, 2});
  prefab->transform().SetLocalPosition({0, 5, 0});

  // At a world position and rotation, with and without a parent.
  const Vector3 pos{3, 4, 5};
  const Quaternion rot = Quaternion::Euler(0, 30, 0);
  GameObject* placed = w.world.Instantiate(*prefab, pos, rot, &parent->transform());
  EXPECT_EQ(placed->transform().parent(), &parent->transform());
  EXPECT_TRUE(Near(placed->transform().position(), pos));
  EXPECT_TRUE(SameRotation(placed->transform().rotation(), rot));
  EXPECT_TRUE(placed->activeInHierarchy());
  GameObject* loose = w.world.Instantiate(*prefab, pos, rot);
  EXPECT_EQ(loose->transform().parent(), nullptr);
  EXPECT_TRUE(Near(loose->transform().position(), pos));

  // Under a parent: the original's local placement.
  GameObject* under = w.world.Instantiate(*prefab, &parent->transform());
  EXPECT_TRUE(Near(under->transform().localPosition(), {0, 5, 0}));
  EXPECT_TRUE(Near(under->transform().position(), {10, 10, 0}));

  // A live child cloned to the root keeps its world placement.
  GameObject* child = w.Make("Child", parent);
  child->transform().SetLocalPosition({1, 0, 0});
  GameObject* freed = w.world.Instantiate(*child);
  EXPECT_EQ(freed->transform().parent(), nullptr);
  EXPECT_TRUE(Near(freed->transform().position(), child->transform().position()));
  EXPECT_TRUE(SameRotation(freed->transform().rotation(), child->transform().rotation()));
  EXPECT_TRUE(Near(freed->transform().lossyScale(), {2, 2, 2}));
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// A clone spread over one-unit steps: no creation step until the promotion, references remapped
// although another clone of the same sources runs between the steps, the component asked for found.
TEST_F(CloneTest, ASlicedCloneMatchesInstantiateAcrossSteps) {
  const std::size_t before = w.world.objectCount();
  auto sliced = w.world.BeginSlicedClone(*prefab, bodyLink);
  int steps = 0;
  bool done = false;
  while (!done && steps < 100) {
    done = sliced->Step(1);
    ++steps;
    if (!done) {
      EXPECT_FALSE(sliced->done());
      EXPECT_LT(sliced->progress(), 1.0f);
      // Another clone in between overwrites the copies recorded in the sources.
      w.world.DestroyImmediate(w.world.Instantiate(*prefab));
      EXPECT_FALSE(bodyLink->hasAwoken());
    }
  }
  ASSERT_TRUE(done);
  EXPECT_GT(steps, 3);  // objects and fields took several calls, the promotion its own
  GameObject* clone = sliced->root();
  ASSERT_NE(clone, nullptr);
  EXPECT_FALSE(clone->isTemplate());
  GameObject* cloneBody = &clone->transform().GetChild(0)->gameObject();
  auto* cRoot = clone->GetComponent<Link>();
  auto* cBody = cloneBody->GetComponent<Link>();
  EXPECT_EQ(sliced->found(), cBody);
  EXPECT_EQ(cRoot->peers, (std::vector<Ref<Link>>{cBody, cRoot, outside}));
  EXPECT_EQ(cBody->peer.Get(), cRoot);
  EXPECT_EQ(cBody->object.Get(), &outside->gameObject());
  EXPECT_EQ(cRoot->peerInAwake, cBody);  // every field was in place before the creation steps
  EXPECT_TRUE(cRoot->hasAwoken());
  EXPECT_FALSE(cloneBody->transform().GetChild(0)->gameObject().activeInHierarchy());  // Hidden stays off
  EXPECT_EQ(w.world.objectCount(), before + 3);
}

// An unfinished clone dropped, or whose template dies, leaves no object behind.
TEST_F(CloneTest, AnUnfinishedSlicedCloneLeavesNothing) {
  const std::size_t before = w.world.objectCount();
  {
    auto sliced = w.world.BeginSlicedClone(*prefab);
    EXPECT_FALSE(sliced->Step(2));
    EXPECT_GT(w.world.objectCount(), before);
  }
  EXPECT_EQ(w.world.objectCount(), before);
  auto sliced = w.world.BeginSlicedClone(*prefab);
  EXPECT_FALSE(sliced->Step(2));
  w.world.DestroyImmediate(prefab);
  EXPECT_TRUE(sliced->Step(100));
  EXPECT_EQ(sliced->root(), nullptr);
  EXPECT_EQ(w.world.objectCount(), before - 3);
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// A template of mixed execution orders, large enough that one-unit steps wake it over many calls:
// Root [LateRecording, RecordingComponent] { Cell i [EarlyRecording, RecordingComponent, Link]
// { Part i [LateRecording] } } for i < 4, with one cell off at design time.
class SlicedWakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefab = w.Template("Root");
    prefab->AddComponent<LateRecording>();
    prefab->AddComponent<RecordingComponent>();
    for (int i = 0; i < 4; ++i) {
      GameObject* cell = w.Template("Cell " + std::to_string(i), prefab);
      cell->AddComponent<EarlyRecording>();
      cell->AddComponent<RecordingComponent>();
      cell->AddComponent<Link>();
      w.Template("Part " + std::to_string(i), cell)->AddComponent<LateRecording>();
      if (i == 2) cell->SetActive(false);
    }
  }

  // Runs `sliced` one unit a step with a frame between steps; returns the steps taken.
  int RunWithFrames(World::SlicedClone& sliced) {
    int steps = 0;
    while (!sliced.Step(1) && steps < 1000) {
      ++steps;
      w.world.Step(1.0 / 60.0);
      // Nothing of the copy starts (or updates) while part of it is still asleep.
      EXPECT_TRUE(log.Only({"Start", "Update"}).empty()) << "step " << steps;
    }
    return steps + 1;
  }

  test::RecordLog log;
  test::TestWorld w;
  GameObject* prefab = nullptr;
};

// Woken a component a frame, the copy runs its creation steps in the order one Instantiate gives
// them, and starts in the frame after the last one, as Instantiate's copy would.
TEST_F(SlicedWakeTest, WakesInTheOrderOfASingleJoinAndStartsAtTheEnd) {
  GameObject* joined = w.world.Instantiate(*prefab);
  w.world.Step(1.0 / 60.0);
  const Lines single = log.lines();
  ASSERT_FALSE(log.Only({"Start"}).empty());
  w.world.DestroyImmediate(joined);
  log.Clear();

  auto sliced = w.world.BeginSlicedClone(*prefab);
  EXPECT_GT(RunWithFrames(*sliced), 10);
  ASSERT_NE(sliced->root(), nullptr);
  EXPECT_EQ(sliced->progress(), 1.0f);
  w.world.Step(1.0 / 60.0);
  EXPECT_EQ(log.lines(), single);
  EXPECT_FALSE(sliced->root()->transform().GetChild(2)->gameObject().activeInHierarchy());
}

// The copy destroyed half awake, or the handle dropped then: the steps end, every component that
// woke gets its destruction steps, none that slept does, and nothing of the copy is left.
TEST_F(SlicedWakeTest, ACopyDestroyedOrDroppedHalfAwakeGoesWhole) {
  const std::size_t before = w.world.objectCount();
  for (const bool drop : {false, true}) {
    log.Clear();
    auto sliced = w.world.BeginSlicedClone(*prefab);
    while (log.Only({"Awake"}).size() < 3) ASSERT_FALSE(sliced->Step(1));
    if (drop) {
      sliced.reset();
    } else {
      w.world.Destroy(sliced->root());
    }
    w.world.Step(1.0 / 60.0);
    if (!drop) {
      EXPECT_TRUE(sliced->Step(1));
      EXPECT_EQ(sliced->root(), nullptr);
    }
    EXPECT_EQ(w.world.objectCount(), before) << "drop " << drop;
    EXPECT_EQ(log.Only({"OnDestroy"}).size(), 3U) << "drop " << drop;
    EXPECT_TRUE(log.Only({"Start"}).empty()) << "drop " << drop;
  }
}

}  // namespace
}  // namespace host
