// BoxObjectPlacer: grid counts with and without the interior, rounding, positions and order,
// settings outside the data model, and placing (previous clones removed, one clone per point).
#include "framework/geometry/object_placer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "common/recording_component.h"
#include "common/test_world.h"
#include "framework/geometry/geometry_types.h"

namespace {

using host::Vector3;
using host::Vector3Int;
using host::test::Near;

// One callback from the placer: the grid index and the position it was given.
struct Visit {
  Vector3Int index;
  Vector3 position;
};

// Records the callbacks in the order they arrive, so a test can check the count, the positions and
// the order from one list. It copies both values, so nothing refers back to the placer's
// arguments.
std::vector<Visit> Visits(const Orvane::BoxObjectPlacer& p) {
  std::vector<Visit> out;
  p.IterateSpawnPoint([&](const Vector3Int& i, const Vector3& pos) { out.push_back({i, pos}); });
  return out;
}

class Placer : public ::testing::Test {
 protected:
  Placer() { Orvane::RegisterGeometryTypes(); }
  // Adds a new placer to the world on each call; earlier ones stay. Its center is left at the
  // default, so tests that need another one set it afterwards.
  Orvane::BoxObjectPlacer* Make(Vector3 size, bool fill = false, Vector3 spacing = {1, 1, 1}) {
    auto* p = w.Make<Orvane::BoxObjectPlacer>("Placer");
    p->size = size;
    p->spacing = spacing;
    p->fillInterior = fill;
    return p;
  }
  host::test::TestWorld w;
};

TEST_F(Placer, CountsWithAndWithoutTheInterior) {
  struct Case {
    Vector3 size;
    Vector3 spacing;
    bool fill;
    int points;
  };
  // Points per axis are size / spacing, rounded; without fill, the interior of n - 2 points per
  // axis is taken out. Size 6 at spacing 2 gives 3 per axis, so 27 - 1 = 26. Size 3 at spacing 0.5
  // gives 6 on x, so 54 - 4 = 50. An axis with one or two layers has no interior, so nothing is
  // left out there.
  const Case cases[] = {
      {{3, 3, 3}, {1, 1, 1}, false, 26},  // only the centre is interior
      {{3, 3, 3}, {1, 1, 1}, true, 27},
      {{5, 5, 5}, {1, 1, 1}, false, 98},  // 125 minus 27 interior points
      {{5, 5, 5}, {1, 1, 1}, true, 125},
      {{4, 3, 4}, {1, 1, 1}, false, 44},  // 48 minus 2x1x2
      {{4, 1, 4}, {1, 1, 1}, false, 16},  // one layer: every point is on a face
      {{2, 2, 2}, {1, 1, 1}, false, 8},
      {{1, 1, 1}, {1, 1, 1}, false, 1},
      {{2.5f, 1, 1}, {1, 1, 1}, false, 2},  // halves go to the even neighbour
      {{3.5f, 1, 1}, {1, 1, 1}, false, 4},
      {{1.5f, 1, 1}, {1, 1, 1}, false, 2},
      {{0.5f, 1, 1}, {1, 1, 1}, false, 0},  // rounds to 0: no points at all
      {{0.4f, 1, 1}, {1, 1, 1}, false, 0},
      {{0.4f, 3, 3}, {1, 1, 1}, true, 0},
      {{3, 0, 3}, {1, 1, 1}, false, 0},
      {{-3, -3, 3}, {1, 1, 1}, false, 0},  // two negative axes must not multiply to a grid
      {{-3, -3, 3}, {1, 1, 1}, true, 0},
      {{6, 6, 6}, {2, 2, 2}, false, 26},
      {{3, 3, 3}, {0.5f, 1, 1}, false, 6 * 3 * 3 - 4 * 1 * 1},
  };
  for (const Case& c : cases) {
    auto* p = Make(c.size, c.fill, c.spacing);
    SCOPED_TRACE(::testing::Message() << "size (" << c.size.x << ", " << c.size.y << ", " << c.size.z << ") fill "
                                      << c.fill);
    EXPECT_EQ(static_cast<int>(Visits(*p).size()), c.points);
    // The count must match the callbacks really made, or callers relying on it would disagree with
    // the clones placed.
    EXPECT_EQ(p->GetObjectCount(), c.points);
  }
}

TEST_F(Placer, GridIsCentredOnCenterAndLeavesOutOnlyTheInterior) {
  auto* p = Make({3, 3, 3});
  p->center = {10, 2, -4};
  const std::vector<Visit> v = Visits(*p);
  ASSERT_EQ(v.size(), 26u);
  for (const Visit& e : v) {
    // Leaving out the interior does not renumber the rest: index (1, 1, 1) is simply missing from
    // the 26.
    EXPECT_FALSE(e.index.x == 1 && e.index.y == 1 && e.index.z == 1);
    // Three points at spacing 1 reach (3 - 1) / 2 = 1 to either side of the center, so index 0 on
    // x is 10 - 1 = 9 and index 2 is 11.
    const Vector3 expected{10.0f + static_cast<float>(e.index.x) - 1.0f, 2.0f + static_cast<float>(e.index.y) - 1.0f,
                           -4.0f + static_cast<float>(e.index.z) - 1.0f};
    EXPECT_TRUE(Near(e.position, expected));
  }
  EXPECT_TRUE(Near(v.front().position, {9, 1, -5}));
  EXPECT_TRUE(Near(v.back().position, {11, 3, -3}));

  // With an even count no point falls on the center: two points sit half a spacing to either side,
  // at -0.5 and 0.5.
  auto* two = Make({2, 1, 1});
  const std::vector<Visit> t = Visits(*two);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_TRUE(Near(t[0].position, {-0.5f, 0, 0}));
  EXPECT_TRUE(Near(t[1].position, {0.5f, 0, 0}));
}

TEST_F(Placer, CallbackOrderIsIOutermostKInnermost) {
  // Two layers per axis leave no interior, so the whole order shows without gaps.
  auto* p = Make({2, 2, 2});
  const std::vector<Visit> v = Visits(*p);
  const Vector3Int order[] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
  ASSERT_EQ(v.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(v[i].index, order[i]) << i;
}

TEST_F(Placer, SettingsOutsideTheDataModelPlaceNothingAndSaySo) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    Vector3 size;
    Vector3 spacing;
    const char* code;
  };
  // NaN makes every ordered comparison false, so a plain "spacing <= 0" check would let it
  // through. A count of 3e9 does not fit a 32-bit int, and 3 / 1e-30 on three axes multiplies to
  // about 2.7e91, beyond float range, so the limit has to hold before such values are converted or
  // multiplied carelessly.
  const Case cases[] = {
      {{3, 3, 3}, {0, 1, 1}, "placer.bad_grid"},
      {{3, 3, 3}, {1, -1, 1}, "placer.bad_grid"},
      {{3, 3, 3}, {1, 1, nan}, "placer.bad_grid"},
      {{inf, 3, 3}, {1, 1, 1}, "placer.bad_grid"},
      {{3e9f, 3, 3}, {1, 1, 1}, "placer.too_many_points"},
      {{100, 100, 100}, {1, 1, 1}, "placer.too_many_points"},  // a million clones
      {{3, 3, 3}, {1e-30f, 1e-30f, 1e-30f}, "placer.too_many_points"},
  };
  // With a template set, a refusal comes from the grid and not from a missing template.
  auto* tmpl = w.Template("Cube");
  for (const Case& c : cases) {
    host::test::LogCapture log;
    auto* p = Make(c.size, true, c.spacing);
    p->SetObjectTemplate(tmpl);
    p->UpdatePlacing();
    EXPECT_EQ(p->transform().childCount(), 0u) << c.code;
    EXPECT_EQ(p->GetObjectCount(), 0) << c.code;
    // Counted after both UpdatePlacing and GetObjectCount, so the two calls together may report a
    // bad grid just once.
    EXPECT_EQ(log.Count(host::LogLevel::Error, c.code), 1u) << c.code;
  }
  // 100,000 points is the limit, and allowed.
  auto* atLimit = Make({100, 100, 10}, true);
  EXPECT_EQ(atLimit->GetObjectCount(), 100000);
}

TEST_F(Placer, PlacingClonesAtEveryPointAndRelayoutRemovesThePreviousClones) {
  auto* tmpl = w.Template("Cube");
  tmpl->AddComponent<host::test::RecordingComponent>();
  auto* p = Make({3, 3, 3});
  p->SetObjectTemplate(tmpl);
  // Moves the placer off the origin: clones placed at world positions would then have local
  // positions wrong by 5 on x.
  p->transform().SetPosition({5, 0, 0});
  p->destroyMode = Orvane::TransformExt::DestroyMode::Immediate;  // a tool on a world that does not step
  p->UpdatePlacing();
  ASSERT_EQ(p->transform().childCount(), 26u);
  std::vector<Vector3> expected;
  p->IterateSpawnPoint([&](const Vector3Int&, const Vector3& pos) { expected.push_back(pos); });
  // Child i is compared with visit i, so the clones must be made in the iteration order.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const host::Transform* c = p->transform().GetChild(i);
    EXPECT_TRUE(Near(c->localPosition(), expected[i])) << i;
    EXPECT_TRUE(c->gameObject().activeInHierarchy());
    EXPECT_FALSE(c->gameObject().isTemplate());
  }
  // Re-layout with a different box: the old clones are gone at once.
  p->fillInterior = true;
  // If the first layout were kept, this would leave 26 + 27 = 53 children.
  p->UpdatePlacing();
  EXPECT_EQ(p->transform().childCount(), 27u);
  p->Clear();
  EXPECT_EQ(p->transform().childCount(), 0u);

  // While the game runs: the previous clones go at the end of the frame, the new ones stay.
  p->destroyMode = Orvane::TransformExt::DestroyMode::Deferred;
  // Two layouts within one frame: the second has to discard the first one's clones but not its
  // own. Keeping both would end at 54 children, discarding both at 0.
  p->UpdatePlacing();
  p->UpdatePlacing();
  w.Frames(1);
  EXPECT_EQ(p->transform().childCount(), 27u);
  EXPECT_EQ(static_cast<int>(p->transform().childCount()), p->GetObjectCount());
}

TEST_F(Placer, PlacingWithoutATemplateOrWithOneHoldingThePlacerRefuses) {
  host::test::LogCapture log;
  auto* p = Make({2, 2, 2});
  p->destroyMode = Orvane::TransformExt::DestroyMode::Immediate;
  // A leftover child shows that clearing happens even when there is no template to place.
  w.Make("Old", &p->gameObject());
  p->UpdatePlacing();
  EXPECT_EQ(p->transform().childCount(), 0u);  // cleared even so
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "placer.no_template"), 1u);

  // The placer becomes a child of its own template. Cloning Holder under the placer would copy the
  // placer too, so the call must refuse before it makes anything. The world's object count would
  // show a clone wherever it was put.
  auto* holder = w.Make("Holder");
  p->transform().SetParent(&holder->transform());
  p->SetObjectTemplate(holder);
  const std::size_t objects = w.world.objectCount();
  p->UpdatePlacing();
  EXPECT_EQ(w.world.objectCount(), objects);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "placer.template_holds_placer"), 1u);
}

}  // namespace
