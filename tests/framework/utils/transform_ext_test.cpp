// TransformExt over small hierarchies: reset, copying placements (also under scaled and rotated
// parents, and between hierarchies of different shapes), flattening with and without parent
// constraints, destroying and listing children.
#include "framework/utils/transform_ext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/recording_component.h"
#include "common/test_world.h"
#include "host/physics/parent_constraint.h"

namespace {

using host::Quaternion;
using host::Vector3;
using host::test::Near;
using host::test::SameRotation;
using Orvane::TransformExt;

std::vector<std::string> Names(const std::vector<host::Transform*>& ts) {
  std::vector<std::string> out;
  for (const host::Transform* t : ts) out.push_back(t->gameObject().name());
  return out;
}

void Place(host::GameObject* go, const Vector3& p, const Vector3& euler, const Vector3& scale) {
  go->transform().SetLocalPosition(p);
  go->transform().SetLocalEulerAngles(euler);
  go->transform().SetLocalScale(scale);
}

TEST(TransformExt, ResetTransformClearsLocalValuesUnderAParent) {
  host::test::TestWorld w;
  host::GameObject* parent = w.Make("P");
  Place(parent, {5, 0, 0}, {0, 90, 0}, {2, 2, 2});
  host::GameObject* t = w.Make("T", parent);
  Place(t, {1, 2, 3}, {10, 20, 30}, {4, 5, 6});
  TransformExt::ResetTransform(t->transform());
  EXPECT_TRUE(Near(t->transform().localPosition(), Vector3::Zero()));
  EXPECT_TRUE(SameRotation(t->transform().localRotation(), Quaternion::Identity()));
  EXPECT_TRUE(Near(t->transform().localScale(), Vector3::One()));
  EXPECT_TRUE(Near(t->transform().position(), {5, 0, 0}));
}

TEST(TransformExt, CopyTransfromTakesTheOthersWorldPlacement) {
  host::test::TestWorld w;
  host::GameObject* otherParent = w.Make("OP");
  Place(otherParent, {0, 1, 0}, {0, 30, 0}, {3, 3, 3});
  host::GameObject* other = w.Make("Other", otherParent);
  Place(other, {1, 0, 2}, {0, 0, 45}, {1, 2, 0.5f});
  const Vector3 s = other->transform().lossyScale();

  struct Case {
    const char* name;
    Vector3 parentEuler;
    Vector3 parentScale;
    bool hasParent;
  };
  // An unevenly scaled parent keeps the world scale exact only when t ends up square to it (else
  // the pair has skew): that parent is turned as the other is.
  const Vector3 square = other->transform().eulerAngles();
  const Case cases[] = {
      {"at the root", {}, {1, 1, 1}, false},
      {"parent scaled 2", {}, {2, 2, 2}, true},
      {"parent turned and scaled unevenly", square, {2, 4, 0.5f}, true},
      // A conversion of the scale as a vector through this parent would swap x and z and negate one.
      {"parent turned and scaled", {0, 90, 0}, {2, 2, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::GameObject* parent = w.Make(std::string("Parent ") + c.name);
    Place(parent, {-4, 0, 7}, c.parentEuler, c.parentScale);
    host::GameObject* t = w.Make(std::string("T ") + c.name, c.hasParent ? parent : nullptr);
    Place(t, {9, 9, 9}, {5, 6, 7}, {7, 7, 7});
    TransformExt::CopyTransfrom(t->transform(), other->transform());
    EXPECT_TRUE(Near(t->transform().position(), other->transform().position()));
    EXPECT_TRUE(SameRotation(t->transform().rotation(), other->transform().rotation()));
    EXPECT_TRUE(Near(t->transform().lossyScale(), s));
    const Vector3 local = t->transform().localScale();
    EXPECT_TRUE(local.x > 0 && local.y > 0 && local.z > 0);
  }
  // Under a parent scaled by 2 the local scale is half the other's world scale.
  host::GameObject* doubled = w.Make("Doubled");
  doubled->transform().SetLocalScale({2, 2, 2});
  host::GameObject* t = w.Make("Half", doubled);
  TransformExt::CopyTransfrom(t->transform(), other->transform());
  EXPECT_TRUE(Near(t->transform().localScale(), s * 0.5f));
}

// T (children T0, T1, T2; T0 has T00) copied from O (children O0, O1; O0 has O00 and O01): only the
// common indices are copied (T2 keeps its local place, O01 has no partner). Children go first, each
// while its ancestors are still where they were: a child's local placement becomes the other's world
// placement seen from its parent's old placement, and moves on with its parent's own copy.
TEST(TransformExt, CopyTransfromRecursiveCopiesTheCommonShapeChildrenFirst) {
  host::test::TestWorld w;
  host::GameObject* o = w.Make("O");
  Place(o, {1, 0, 0}, {0, 10, 0}, {1, 1, 1});
  host::GameObject* o0 = w.Make("O0", o);
  Place(o0, {0, 2, 0}, {0, 45, 0}, {2, 1, 1});
  host::GameObject* o00 = w.Make("O00", o0);
  Place(o00, {0, 0, 3}, {30, 0, 0}, {1, 1, 1});
  w.Make("O01", o0);
  host::GameObject* o1 = w.Make("O1", o);
  Place(o1, {-2, 0, 0}, {90, 0, 0}, {1, 1, 1});

  host::GameObject* t = w.Make("T");
  Place(t, {-6, 1, 4}, {0, -70, 0}, {1, 1, 1});
  host::GameObject* t0 = w.Make("T0", t);
  Place(t0, {3, 0, 0}, {0, 0, 20}, {1, 1, 1});
  host::GameObject* t00 = w.Make("T00", t0);
  Place(t00, {0, 5, 0}, {0, 0, 0}, {1, 1, 1});
  host::GameObject* t1 = w.Make("T1", t);
  host::GameObject* t2 = w.Make("T2", t);
  Place(t2, {0, 0, 9}, {0, 0, 0}, {1, 1, 1});
  struct Old {
    host::GameObject* node;
    host::GameObject* partner;
    host::Matrix4x4 parentWorld;
    Quaternion parentRotation;
  };
  std::vector<Old> copied;
  for (const auto& [a, b] : {std::pair{t0, o0}, std::pair{t00, o00}, std::pair{t1, o1}}) {
    const host::Transform* p = a->transform().parent();
    copied.push_back({a, b, p->localToWorldMatrix(), p->rotation()});
  }

  TransformExt::CopyTransfromRecursive(t->transform(), o->transform());
  EXPECT_TRUE(Near(t->transform().position(), o->transform().position()));
  EXPECT_TRUE(SameRotation(t->transform().rotation(), o->transform().rotation()));
  for (const Old& c : copied) {
    SCOPED_TRACE(c.node->name());
    const host::Transform& a = c.node->transform();
    const host::Transform& b = c.partner->transform();
    EXPECT_TRUE(Near(a.localPosition(), c.parentWorld.Inverse().MultiplyPoint3x4(b.position())));
    EXPECT_TRUE(SameRotation(a.localRotation(), Quaternion::Inverse(c.parentRotation) * b.rotation()));
    EXPECT_TRUE(Near(a.localScale(), b.lossyScale()));
  }
  EXPECT_TRUE(Near(t2->transform().localPosition(), {0, 0, 9}));
  EXPECT_TRUE(Near(t2->transform().localScale(), {1, 1, 1}));

  // Where the hierarchy already stands as the other does, the copy matches at every level.
  TransformExt::CopyTransfromRecursive(t->transform(), o->transform());
  TransformExt::CopyTransfromRecursive(t->transform(), o->transform());
  for (const auto& [a, b] : {std::pair{t0, o0}, std::pair{t00, o00}, std::pair{t1, o1}}) {
    SCOPED_TRACE(a->name());
    EXPECT_TRUE(Near(a->transform().position(), b->transform().position(), 1e-3f));
    EXPECT_TRUE(SameRotation(a->transform().rotation(), b->transform().rotation(), 0.05f));
  }
}

// Node N with children A, B, C, each with one child; flattened into container K.
struct Flat {
  host::GameObject* n;
  std::vector<host::GameObject*> below;  // A, A1, B, B1, C, C1
  host::GameObject* k;
};

Flat MakeFlat(host::test::TestWorld& w, host::GameObject* nParent) {
  Flat f{w.Make("N", nParent), {}, w.Make("K")};
  Place(f.k, {0, 5, 0}, {0, 30, 0}, {1, 1, 1});
  Place(f.n, {1, 0, 0}, {0, 0, 0}, {1, 1, 1});
  float x = 0;
  for (const char* name : {"A", "B", "C"}) {
    host::GameObject* child = w.Make(name, f.n);
    Place(child, {x += 2, 0, 1}, {0, 20, 0}, {1, 1, 1});
    host::GameObject* grandchild = w.Make(std::string(name) + "1", child);
    Place(grandchild, {0, 1, 0}, {0, 0, 0}, {1, 1, 1});
    f.below.insert(f.below.end(), {child, grandchild});
  }
  return f;
}

TEST(TransformExt, FlatternMakesEveryDescendantADirectChildKeepingPlacement) {
  for (bool constrained : {false, true}) {
    SCOPED_TRACE(constrained ? "with constraints" : "without constraints");
    host::test::TestWorld w;
    Flat f = MakeFlat(w, nullptr);
    std::vector<Vector3> before;
    for (host::GameObject* g : f.below) before.push_back(g->transform().position());
    TransformExt::Flattern(f.n->transform(), constrained, &f.k->transform());
    EXPECT_EQ(Names(TransformExt::GetChildren(f.k->transform())),
              (std::vector<std::string>{"N", "A", "A1", "B", "B1", "C", "C1"}));
    for (std::size_t i = 0; i < f.below.size(); ++i) {
      EXPECT_TRUE(Near(f.below[i]->transform().position(), before[i])) << f.below[i]->name();
      EXPECT_EQ(f.below[i]->transform().childCount(), 0u);
    }
    // N had no parent: it never gets a constraint.
    EXPECT_EQ(f.n->GetComponent<host::ParentConstraint>(), nullptr);
    for (std::size_t i = 0; i < f.below.size(); ++i) {
      host::GameObject* g = f.below[i];
      auto* c = g->GetComponent<host::ParentConstraint>();
      if (!constrained) {
        EXPECT_EQ(c, nullptr) << g->name();
        continue;
      }
      ASSERT_NE(c, nullptr) << g->name();
      ASSERT_EQ(c->sourceCount(), 1u);
      host::GameObject* former = i % 2 == 0 ? f.n : f.below[i - 1];
      EXPECT_EQ(c->GetSource(0).sourceTransform.Get(), &former->transform()) << g->name();
      EXPECT_EQ(c->GetSource(0).weight, 1.0f);
    }
    w.Frames(1);
    // A frame later nothing has jumped; moving N carries the constrained ones along as if they were
    // still below it, grandchildren through their own former parents.
    for (std::size_t i = 0; i < f.below.size(); ++i) {
      EXPECT_TRUE(Near(f.below[i]->transform().position(), before[i])) << f.below[i]->name();
    }
    f.n->transform().Translate({0, 0, 4}, host::Space::World);
    w.Frames(1);
    const Vector3 moved = constrained ? Vector3{0, 0, 4} : Vector3::Zero();
    for (std::size_t i = 0; i < f.below.size(); ++i) {
      EXPECT_TRUE(Near(f.below[i]->transform().position(), before[i] + moved)) << f.below[i]->name();
    }
  }
}

TEST(TransformExt, FlatternSourcesTheNodeOnItsFormerParentAndRefusesAContainerInside) {
  host::test::TestWorld w;
  host::GameObject* p = w.Make("P");
  Flat f = MakeFlat(w, p);
  TransformExt::Flattern(f.n->transform(), true, nullptr);  // to the scene root
  EXPECT_EQ(f.n->transform().parent(), nullptr);
  EXPECT_EQ(f.below[3]->transform().parent(), nullptr);
  auto* c = f.n->GetComponent<host::ParentConstraint>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetSource(0).sourceTransform.Get(), &p->transform());

  host::test::TestWorld w2;
  Flat g = MakeFlat(w2, nullptr);
  host::test::LogCapture logs;
  TransformExt::Flattern(g.n->transform(), false, &g.below[1]->transform());
  EXPECT_EQ(logs.Count(host::LogLevel::Error, "utils.flatten_container"), 1u);
  EXPECT_EQ(g.below[1]->transform().parent(), &g.below[0]->transform());
  EXPECT_EQ(g.n->transform().childCount(), 3u);
}

TEST(TransformExt, DestroyChildrenDefersToTheEndOfTheFrameLastChildFirst) {
  host::test::TestWorld w;
  host::test::RecordLog log;
  host::GameObject* parent = w.Make("P");
  std::vector<host::Ref<host::GameObject>> kids;
  for (const char* name : {"A", "B", "C"}) {
    host::GameObject* k = w.Make(name, parent);
    k->AddComponent<host::test::RecordingComponent>();
    kids.emplace_back(k);
  }
  log.Clear();
  TransformExt::DestroyChildren(parent->transform());
  for (const auto& k : kids) {
    ASSERT_TRUE(k);
    EXPECT_TRUE(k->isPendingDestroy());
  }
  EXPECT_TRUE(log.Only({"OnDestroy"}).empty());
  w.Frames(1);
  for (const auto& k : kids) EXPECT_FALSE(k);
  EXPECT_EQ(log.Only({"OnDestroy"}), (std::vector<std::string>{"C.OnDestroy", "B.OnDestroy", "A.OnDestroy"}));
  EXPECT_EQ(parent->transform().childCount(), 0u);
  EXPECT_FALSE(parent->isPendingDestroy());
}

TEST(TransformExt, DestroyChildrenImmediateIsDoneOnReturn) {
  host::test::TestWorld w;
  host::GameObject* parent = w.Make("P");
  std::vector<host::Ref<host::GameObject>> kids;
  for (const char* name : {"A", "B", "C"}) kids.emplace_back(w.Make(name, parent));
  w.Make("A1", kids[0].Get());
  TransformExt::DestroyChildren(parent->transform(), TransformExt::DestroyMode::Immediate);
  for (const auto& k : kids) EXPECT_FALSE(k);
  EXPECT_EQ(parent->transform().childCount(), 0u);
  EXPECT_EQ(w.world.objectCount(), 1u);
}

TEST(TransformExt, GetChildrenIsACopyInChildOrder) {
  host::test::TestWorld w;
  host::GameObject* parent = w.Make("P");
  for (const char* name : {"A", "B", "C"}) w.Make(name, parent);
  w.Make("A1", w.world.Find("P/A"));
  std::vector<host::Transform*> children = TransformExt::GetChildren(parent->transform());
  EXPECT_EQ(Names(children), (std::vector<std::string>{"A", "B", "C"}));
  children[1]->SetParent(nullptr);
  EXPECT_EQ(children.size(), 3u);
  EXPECT_EQ(Names(TransformExt::GetChildren(parent->transform())), (std::vector<std::string>{"A", "C"}));
  EXPECT_TRUE(TransformExt::GetChildren(*children[2]).empty());
}

}  // namespace
