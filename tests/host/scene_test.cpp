// Scene objects: lookups, activity in the hierarchy, weak references, transforms, layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "common/recording_component.h"
#include "common/test_world.h"
#include "host/scene/world.h"

namespace host {
namespace {

using test::Near;
using test::SameRotation;

struct IDamageable {
  virtual ~IDamageable() = default;
  virtual int Armor() const = 0;
};

class Marker : public Component {
 public:
  int id = 0;
};

class Crate : public Component, public IDamageable {
 public:
  int Armor() const override { return 3; }
};

// A process-wide component that publishes itself on creation.
class Director : public Component {
 public:
  static inline Ref<Director> Instance;
  void Awake() override { Instance = this; }
};

class SceneTest : public ::testing::Test {
 protected:
  Marker* Mark(GameObject* go, int id) {
    auto* m = go->AddComponent<Marker>();
    m->id = id;
    return m;
  }
  template <class T>
  static std::vector<int> Ids(const std::vector<T*>& found) {
    std::vector<int> out;
    out.reserve(found.size());
    for (T* m : found) out.push_back(m->id);
    return out;
  }

  test::TestWorld w;
};

// ---------------------------------------------------------------- lookups

TEST_F(SceneTest, GetComponentByClassBaseAndInterface) {
  GameObject* go = w.Make("Box");
  auto* rec = go->AddComponent<test::OrderedRecording<5>>();
  auto* crate = go->AddComponent<Crate>();
  Mark(go, 1);
  Mark(go, 2);

  EXPECT_EQ(go->GetComponent<test::OrderedRecording<5>>(), rec);
  EXPECT_EQ(go->GetComponent<test::RecordingComponent>(), rec);  // by base class
  EXPECT_EQ(go->GetComponent<Component>(), rec);                 // the first one
  IDamageable* d = go->GetComponent<IDamageable>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d, static_cast<IDamageable*>(crate));
  EXPECT_EQ(d->Armor(), 3);
  EXPECT_EQ(go->GetComponent<Director>(), nullptr);

  EXPECT_EQ(Ids(go->GetComponents<Marker>()), (std::vector<int>{1, 2}));
  Crate* out = nullptr;
  EXPECT_TRUE(go->TryGetComponent(out));
  EXPECT_EQ(out, crate);
  // Through a component too.
  EXPECT_EQ(crate->GetComponent<Marker>()->id, 1);
}

// Root[1] { A[2] { A1[3] }, B[4, 5] { B1[6] } }
class SceneTreeTest : public SceneTest {
 protected:
  void SetUp() override {
    root = w.Make("Root");
    a = w.Make("A", root);
    a1 = w.Make("A1", a);
    b = w.Make("B", root);
    b1 = w.Make("B1", b);
    Mark(root, 1);
    Mark(a, 2);
    Mark(a1, 3);
    Mark(b, 4);
    Mark(b, 5);
    Mark(b1, 6);
  }
  GameObject* root = nullptr;
  GameObject* a = nullptr;
  GameObject* a1 = nullptr;
  GameObject* b = nullptr;
  GameObject* b1 = nullptr;
};

TEST_F(SceneTreeTest, ChildrenAreSearchedDepthFirstOwnObjectFirst) {
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>()), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Ids(b->GetComponentsInChildren<Marker>()), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 1);

  // Without an own component the first child in sibling order wins, then its subtree.
  GameObject* bare = w.Make("Bare");
  a->transform().SetParent(&bare->transform());
  b->transform().SetParent(&bare->transform());
  EXPECT_EQ(bare->GetComponentInChildren<Marker>()->id, 2);
  b->transform().SetSiblingIndex(0);
  EXPECT_EQ(bare->GetComponentInChildren<Marker>()->id, 4);
  EXPECT_EQ(Ids(bare->GetComponentsInChildren<Marker>()), (std::vector<int>{4, 5, 6, 2, 3}));
}

TEST_F(SceneTreeTest, ChildrenSearchSkipsInactiveObjectsUnlessAsked) {
  a->SetActive(false);  // A1 stays active itself but is inactive in the hierarchy
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>()), (std::vector<int>{1, 4, 5, 6}));
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>(true)), (std::vector<int>{1, 2, 3, 4, 5, 6}));

  // Disabled components are still found; only object activity filters.
  root->GetComponent<Marker>()->SetEnabled(false);
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 1);

  // An inactive object finds nothing, not even on itself, unless asked.
  EXPECT_EQ(a->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(a1->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(a->GetComponentInChildren<Marker>(true)->id, 2);
  // GetComponent itself ignores activity.
  EXPECT_EQ(a1->GetComponent<Marker>()->id, 3);
}

TEST_F(SceneTreeTest, ParentSearchStartsAtTheObjectAndWalksUp) {
  b1->AddComponent<Crate>();
  root->AddComponent<Crate>();
  EXPECT_EQ(a1->GetComponentInParent<Marker>()->id, 3);
  EXPECT_EQ(b1->GetComponentInParent<Crate>(), b1->GetComponent<Crate>());
  EXPECT_EQ(a1->GetComponentInParent<Crate>(), root->GetComponent<Crate>());
  EXPECT_EQ(a1->GetComponentInParent<IDamageable>(), static_cast<IDamageable*>(root->GetComponent<Crate>()));
  EXPECT_EQ(root->GetComponentInParent<Director>(), nullptr);

  // Inactive levels are passed over unless asked.
  GameObject* leaf = w.Make("Leaf", a1);
  a1->SetActive(false);
  EXPECT_EQ(leaf->GetComponentInParent<Marker>()->id, 2);  // past Leaf and A1, both inactive
  EXPECT_EQ(leaf->GetComponentInParent<Marker>(true)->id, 3);
  GameObject* under = w.Make("Under", a);
  EXPECT_EQ(under->GetComponentInParent<Marker>()->id, 2);
}

TEST_F(SceneTreeTest, SceneWideSearchFindsActiveEnabledComponentsOutsideTemplates) {
  a->SetActive(false);                               // hides 2 and 3
  b->GetComponents<Marker>()[1]->SetEnabled(false);  // 5
  GameObject* prefab = w.Template("Prefab");
  Mark(prefab, 7);
  Mark(w.Template("PrefabChild", prefab), 8);

  EXPECT_EQ(Ids(w.world.FindObjectsOfType<Marker>()), (std::vector<int>{1, 4, 6}));
  EXPECT_EQ(Ids(w.world.FindObjectsOfType<Marker>(true)), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  for (const bool inactive : {false, true}) {  // the visiting form sees what the list holds, in its order
    std::vector<Marker*> visited;
    w.world.ForEachObjectOfType<Marker>(inactive, [&](Marker* m) { visited.push_back(m); });
    EXPECT_EQ(visited, w.world.FindObjectsOfType<Marker>(inactive)) << "inactive " << inactive;
  }
  EXPECT_EQ(w.world.FindObjectOfType<Marker>()->id, 1);
  EXPECT_EQ(w.world.FindObjectOfType<Director>(), nullptr);

  b1->AddComponent<Crate>();
  EXPECT_EQ(w.world.FindObjectsOfType<IDamageable>().size(), 1U);
  b->SetActive(false);
  EXPECT_TRUE(w.world.FindObjectsOfType<IDamageable>().empty());
}

TEST_F(SceneTreeTest, FindWithTagReturnsTheFirstActiveTaggedObject) {
  GameObject* prefab = w.Template("Prefab");
  prefab->SetTag("Player");
  a->SetTag("Player");
  a->SetActive(false);
  b1->SetTag("Player");
  GameObject* late = w.Make("Late");
  late->SetTag("Player");

  EXPECT_EQ(w.world.FindWithTag("Player"), b1);
  EXPECT_EQ(w.world.FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{b1, late}));
  EXPECT_TRUE(b1->CompareTag("Player"));
  EXPECT_EQ(w.world.FindWithTag("Enemy"), nullptr);
  EXPECT_EQ(root->tag(), "Untagged");

  EXPECT_EQ(w.world.Find("Root/B/B1"), b1);
  EXPECT_EQ(w.world.Find("A1"), nullptr);  // inactive in the hierarchy
}

// ---------------------------------------------------------------- activity

TEST_F(SceneTreeTest, ActiveInHierarchyNeedsEveryAncestorActive) {
  struct Step {
    GameObject* target;
    bool active;
    bool root, a, a1;  // activeInHierarchy afterwards
  };
  const Step steps[] = {
      {a, false, true, false, false},     {a1, false, true, false, false},
      {a, true, true, true, false},                                         // A1 keeps its own flag
      {root, false, false, false, false}, {a1, true, false, false, false},  // still under an inactive root
      {root, true, true, true, true},
  };
  for (const Step& s : steps) {
    s.target->SetActive(s.active);
    EXPECT_EQ(s.target->activeSelf(), s.active);
    EXPECT_EQ(root->activeInHierarchy(), s.root) << s.target->name() << " -> " << s.active;
    EXPECT_EQ(a->activeInHierarchy(), s.a) << s.target->name() << " -> " << s.active;
    EXPECT_EQ(a1->activeInHierarchy(), s.a1) << s.target->name() << " -> " << s.active;
  }

  // Re-parenting moves an object into or out of an inactive branch.
  a->SetActive(false);
  b1->transform().SetParent(&a->transform());
  EXPECT_FALSE(b1->activeInHierarchy());
  b1->transform().SetParent(nullptr);
  EXPECT_TRUE(b1->activeInHierarchy());

  // Objects made under an inactive parent start inactive; templates are never active.
  EXPECT_FALSE(w.Make("New", a)->activeInHierarchy());
  GameObject* prefab = w.Template("Prefab");
  EXPECT_TRUE(prefab->activeSelf());
  EXPECT_FALSE(prefab->activeInHierarchy());
}

// ---------------------------------------------------------------- weak references

TEST_F(SceneTest, RefsReadNoneOnceDestructionRunsAtTheEndOfTheFrame) {
  GameObject* parent = w.Make("Parent");
  GameObject* child = w.Make("Child", parent);
  auto* crate = child->AddComponent<Crate>();
  parent->AddComponent<Director>();
  Ref<GameObject> rParent = parent;
  Ref<GameObject> rChild = child;
  Ref<Transform> rTransform = &child->transform();
  Ref<Crate> rCrate = crate;
  Ref<IDamageable> rArmor = static_cast<IDamageable*>(crate);
  ASSERT_EQ(Director::Instance.Get(), parent->GetComponent<Director>());

  bool aliveDuringLateUpdate = false;
  auto* probe = w.Make<test::RecordingComponent>("Probe");
  probe->onHook = [&](std::string_view hook) {
    if (hook == "Update") w.world.Destroy(parent);
    if (hook == "LateUpdate") aliveDuringLateUpdate = rChild && rCrate && rArmor;
  };
  w.Frames(1);
  EXPECT_TRUE(aliveDuringLateUpdate);
  for (bool none : {rParent == nullptr, rChild == nullptr, rTransform == nullptr, rCrate == nullptr, rArmor == nullptr,
                    Director::Instance == nullptr}) {
    EXPECT_TRUE(none);
  }
  EXPECT_FALSE(rCrate);
  EXPECT_EQ(rCrate.Get(), nullptr);
  EXPECT_EQ(rArmor.GetObject(), nullptr);

  // The immediate form: none at once.
  Ref<GameObject> rProbe = &probe->gameObject();
  w.world.DestroyImmediate(&probe->gameObject());
  EXPECT_EQ(rProbe.Get(), nullptr);
  EXPECT_EQ(w.world.objectCount(), 0U);
}

TEST_F(SceneTest, RefsOutliveTheirWorld) {
  Ref<Marker> survivor;
  {
    test::TestWorld other;
    survivor = other.Make<Marker>("M");
    ASSERT_TRUE(survivor);
  }
  EXPECT_EQ(survivor.Get(), nullptr);
}

// Life tokens come from pooled blocks that are reused: a reference only ever reads its own object,
// across more objects than one pool chunk holds and when tokens are made and released on other
// threads than the one that frees or reuses them.
TEST_F(SceneTest, RefsReadOnlyTheirOwnObjectWhileTokensAreReused) {
  struct Plain : Object {
    int id = 0;
  };
  constexpr int kCount = 5000;
  std::vector<std::unique_ptr<Plain>> objects;
  std::vector<Ref<Plain>> refs;
  for (int i = 0; i < kCount; ++i) {
    objects.push_back(std::make_unique<Plain>());
    objects.back()->id = i;
    refs.emplace_back(objects.back().get());
  }
  for (int i = 0; i < kCount; i += 2) objects[static_cast<std::size_t>(i)].reset();
  // Freed tokens whose blocks live on while a reference watches them; new ones must not take them.
  std::vector<std::unique_ptr<Plain>> later;
  for (int i = 0; i < kCount; ++i) later.push_back(std::make_unique<Plain>());
  for (int i = 0; i < kCount; ++i) {
    const Plain* got = refs[static_cast<std::size_t>(i)].Get();
    if (i % 2 == 0) {
      EXPECT_EQ(got, nullptr) << i;
    } else {
      ASSERT_NE(got, nullptr) << i;
      EXPECT_EQ(got->id, i);
    }
  }
  // Made on one thread, its last reference dropped on another, the object freed on a third.
  std::unique_ptr<Plain> made;
  std::thread([&] { made = std::make_unique<Plain>(); }).join();
  Ref<Plain> watcher = made.get();
  made.reset();
  std::thread([w = std::move(watcher)]() mutable {
    EXPECT_EQ(w.Get(), nullptr);
    w.Reset();
  }).join();
  Ref<Plain> fresh = later.front().get();
  later.front().reset();
  EXPECT_EQ(fresh.Get(), nullptr);
}

// ---------------------------------------------------------------- transforms

class TransformTest : public SceneTest {
 protected:
  // P at (10, 0, 0), turned 90 degrees about up, scale 2; C at local (1, 0, 0), pitched 90;
  // G at local (0, 0, 1).
  void SetUp() override {
    p = &w.Make("P")->transform();
    c = &w.Make("C", &p->gameObject())->transform();
    g = &w.Make("G", &c->gameObject())->transform();
    p->SetPosition({10, 0, 0});
    p->SetRotation(Quaternion::Euler(0, 90, 0));
    p->SetLocalScale({2, 2, 2});
    c->SetLocalPosition({1, 0, 0});
    c->SetLocalRotation(Quaternion::Euler(90, 0, 0));
    g->SetLocalPosition({0, 0, 1});
  }
  Transform* p = nullptr;
  Transform* c = nullptr;
  Transform* g = nullptr;
};

TEST_F(TransformTest, WorldValuesComposeThroughNestedParents) {
  // Right turned 90 about up points back; forward pitched 90 points down.
  EXPECT_TRUE(Near(c->position(), {10, 0, -2}));
  EXPECT_TRUE(Near(g->position(), {10, -2, -2}));
  EXPECT_TRUE(SameRotation(g->rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0)));
  EXPECT_TRUE(Near(g->forward(), {0, -1, 0}));
  EXPECT_TRUE(Near(g->lossyScale(), {2, 2, 2}));

  EXPECT_TRUE(Near(g->TransformPoint({0, 0, 1}), {10, -4, -2}));
  EXPECT_TRUE(Near(g->InverseTransformPoint({10, -4, -2}), {0, 0, 1}));
  EXPECT_TRUE(Near(p->TransformDirection(Vector3::Right()), Vector3::Back()));
  EXPECT_TRUE(Near(p->TransformVector(Vector3::Right()), {0, 0, -2}));

  // Setting a world value stores the matching local one.
  g->SetPosition({12, 0, 0});
  EXPECT_TRUE(Near(g->position(), {12, 0, 0}));
  EXPECT_TRUE(Near(c->TransformPoint(g->localPosition()), {12, 0, 0}));
  g->SetRotation(Quaternion::Identity());
  EXPECT_TRUE(SameRotation(g->rotation(), Quaternion::Identity()));
  EXPECT_TRUE(SameRotation(c->rotation() * g->localRotation(), Quaternion::Identity()));
}

TEST_F(TransformTest, MovingAParentMovesReadDescendants) {
  // Read first, so cached world values exist, then move the top.
  EXPECT_TRUE(Near(g->position(), {10, -2, -2}));
  const std::uint64_t stamp = g->changeStamp();
  p->SetPosition({0, 0, 0});
  EXPECT_TRUE(Near(g->position(), {0, -2, -2}));
  p->SetRotation(Quaternion::Identity());
  EXPECT_TRUE(Near(c->position(), {2, 0, 0}));
  EXPECT_TRUE(Near(g->position(), {2, -2, 0}));
  p->SetLocalScale({1, 1, 1});
  EXPECT_TRUE(Near(g->position(), {1, -1, 0}));
  EXPECT_GT(g->changeStamp(), stamp);
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
  struct Case {
    bool worldPositionStays;
  } cases[] = {{true}, {false}};
  for (const Case& k : cases) {
    Transform* x = &w.Make("X")->transform();
    x->SetPosition({1, 2, 3});
    x->SetRotation(Quaternion::Euler(0, 45, 0));
    x->SetParent(p, k.worldPositionStays);
    EXPECT_EQ(x->parent(), p);
    if (k.worldPositionStays) {
      EXPECT_TRUE(Near(x->position(), {1, 2, 3}));
      EXPECT_TRUE(SameRotation(x->rotation(), Quaternion::Euler(0, 45, 0)));
      EXPECT_TRUE(Near(x->lossyScale(), {1, 1, 1}));
      EXPECT_TRUE(Near(x->localScale(), {0.5f, 0.5f, 0.5f}));
    } else {
      EXPECT_TRUE(Near(x->localPosition(), {1, 2, 3}));
      EXPECT_TRUE(Near(x->position(), p->TransformPoint({1, 2, 3})));
      EXPECT_TRUE(SameRotation(x->rotation(), p->rotation() * Quaternion::Euler(0, 45, 0)));
    }
    const Vector3 before = x->position();
    x->SetParent(nullptr);  // back to the root keeping world placement
    EXPECT_TRUE(Near(x->position(), before));
    w.world.DestroyImmediate(&x->gameObject());
  }
}

TEST_F(TransformTest, RootListFollowsReparenting) {
  auto isRoot = [&](Transform* t) {
    const auto& roots = w.world.rootObjects();
    return std::find(roots.begin(), roots.end(), &t->gameObject()) != roots.end();
  };
  EXPECT_TRUE(isRoot(p));
  EXPECT_FALSE(isRoot(c));
  c->SetParent(nullptr);
  EXPECT_TRUE(isRoot(c));
  EXPECT_EQ(p->childCount(), 0U);
  p->SetParent(g);  // P under C's child, now that C is a root
  EXPECT_FALSE(isRoot(p));
  EXPECT_EQ(&c->root(), c);
  EXPECT_EQ(&p->root(), c);
  EXPECT_TRUE(p->IsChildOf(*c));
}

TEST_F(TransformTest, BadParentsAreRefusedWithAMessage) {
  test::LogCapture logs;
  p->SetParent(g);  // its own grandchild
  EXPECT_EQ(p->parent(), nullptr);
  EXPECT_EQ(g->parent(), c);
  EXPECT_EQ(logs.Count(LogLevel::Error, "scene.parent_cycle"), 1U);

  GameObject* prefab = w.Template("Prefab");
  g->SetParent(&prefab->transform());
  EXPECT_EQ(g->parent(), c);
  prefab->transform().SetParent(p);
  EXPECT_EQ(prefab->transform().parent(), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::Error, "scene.parent_template"), 2U);
}

// ---------------------------------------------------------------- layers

TEST_F(SceneTest, LayersOutsideZeroToThirtyOneAreRefused) {
  GameObject* go = w.Make("Go");
  test::LogCapture logs;
  for (int ok : {0, 31, 7}) {
    go->SetLayer(ok);
    EXPECT_EQ(go->layer(), ok);
  }
  for (int bad : {32, -1, 1000}) {
    go->SetLayer(bad);
    EXPECT_EQ(go->layer(), 7) << bad;
  }
  EXPECT_EQ(logs.Count(LogLevel::Error, "scene.layer"), 3U);
  EXPECT_EQ(logs.Count(LogLevel::Error), 3U);
}

}  // namespace
}  // namespace host
