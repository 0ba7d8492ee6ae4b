// GameObjectExt::SetLayer over a small hierarchy with grandchildren.
#include "framework/utils/game_object_ext.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/test_world.h"

namespace {

using Orvane::GameObjectExt;

// Holds plain pointers to objects that belong to the world, so a Tree must not be used after its
// TestWorld is gone.
struct Tree {
  host::GameObject* root;
  std::vector<host::GameObject*> below;  // every descendant, depth up to 3
};

Tree MakeTree(host::test::TestWorld& w) {
  Tree t{w.Make("Root"), {}};
  host::GameObject* a = w.Make("A", t.root);
  host::GameObject* b = w.Make("B", t.root);
  host::GameObject* a1 = w.Make("A1", a);
  host::GameObject* a11 = w.Make("A11", a1);
  host::GameObject* b1 = w.Make("B1", b);
  b1->SetActive(false);  // inactive objects are part of the subtree too
  host::GameObject* b11 = w.Make("B11", b1);
  // The tests pick objects by index: 0 is A, 1 is B, 2 is A1, 3 is A11, 4 is B1 and 5 is B11. Keep
  // this order when adding objects.
  t.below = {a, b, a1, a11, b1, b11};
  // The root is left on layer 0 and the rest go to 2, so a later change to 8 shows on either.
  for (host::GameObject* g : t.below) g->SetLayer(2);
  return t;
}

TEST(GameObjectExt, SetLayerWithoutChildrenChangesOnlyTheRoot) {
  host::test::TestWorld w;
  Tree t = MakeTree(w);
  GameObjectExt::SetLayer(*t.root, 8, false);
  EXPECT_EQ(t.root->layer(), 8);
  for (host::GameObject* g : t.below) EXPECT_EQ(g->layer(), 2) << g->name();
}

TEST(GameObjectExt, SetLayerWithChildrenReachesEveryDepth) {
  host::test::TestWorld w;
  Tree t = MakeTree(w);
  GameObjectExt::SetLayer(*t.root, 8, true);
  EXPECT_EQ(t.root->layer(), 8);
  for (host::GameObject* g : t.below) EXPECT_EQ(g->layer(), 8) << g->name();
  // From an inner object only its own subtree changes.
  GameObjectExt::SetLayer(*t.below[0], 31, true);
  EXPECT_EQ(t.root->layer(), 8);
  EXPECT_EQ(t.below[1]->layer(), 8);   // B
  EXPECT_EQ(t.below[3]->layer(), 31);  // A11
}

TEST(GameObjectExt, LayerOutsideTheRangeChangesNothing) {
  host::test::TestWorld w;
  Tree t = MakeTree(w);
  // The nearest values on each side of the valid range, 0 to 31.
  for (int bad : {-1, 32}) {
    host::test::LogCapture logs;
    GameObjectExt::SetLayer(*t.root, bad, true);
    EXPECT_EQ(logs.Count(host::LogLevel::Error, "utils.layer"), 1u);
    // No error of another kind may appear, and a bad layer is reported once for the call, not once
    // per object in the tree.
    EXPECT_EQ(logs.Count(host::LogLevel::Error), 1u);
    EXPECT_EQ(t.root->layer(), 0);
    for (host::GameObject* g : t.below) EXPECT_EQ(g->layer(), 2);
  }
}

}  // namespace
