// Tile material slots and the life of one stamp cell: locked, unlocked, stamped once.
#include "game/rig/stamped_tile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/rig/tile.h"
#include "host/render/camera.h"
#include "rig_fixture.h"

namespace {

using rigtest::Cell;
using rigtest::RigFixture;

using TileMaterial = RigFixture;

// MakeCell gives the mesh the slots {base, top}. With index 1 only top may be swapped, and base
// must survive in slot 0.
TEST_F(TileMaterial, SetMaterialReplacesOnlyItsSlotOfTheSharedList) {
  Cell c = MakeCell("Cell");
  auto zoneMat = MakeMaterial("Zone");
  c.tile->mainMatIndex = 1;
  c.tile->SetMaterial(zoneMat);
  const auto& mats = c.mesh->sharedMaterials();
  ASSERT_EQ(mats.size(), 2U);
  EXPECT_EQ(mats[0], base);
  EXPECT_EQ(mats[1], zoneMat);
  // An instance here would mean the renderer had copied the material, so cells of one zone would
  // stop sharing it.
  EXPECT_FALSE(c.mesh->HasInstance(0));
  EXPECT_FALSE(c.mesh->HasInstance(1));
  EXPECT_EQ(zoneMat.use_count(), 2);  // ours and the renderer's: no copy was made
}

TEST_F(TileMaterial, AnIndexOutsideTheSlotsIsLoggedAndChangesNothing) {
  // The mesh has two slots, so 2 is the first index past the end, -1 lies below the range and 1000
  // far above it.
  for (std::int32_t index : {2, -1, 1000}) {
    SCOPED_TRACE(index);
    Cell c = MakeCell("Cell " + std::to_string(index));
    // A new capture for each index keeps the expected count at one per bad call instead of adding
    // up over the loop.
    host::test::LogCapture log;
    c.tile->mainMatIndex = index;
    c.tile->SetMaterial(MakeMaterial("Zone"));
    EXPECT_EQ(log.Count(host::LogLevel::Error, "tile.bad_material_index"), 1U);
    EXPECT_EQ(c.mesh->sharedMaterials(), (std::vector<std::shared_ptr<host::Material>>{base, top}));
  }
}

// The scale lands on the child that holds the renderer. The cell's root stays at 1, so its
// collider keeps its size.
TEST_F(TileMaterial, SetMeshScaleByNameScalesTheRendererUniformly) {
  Cell c = MakeCell("Cell");
  c.tile->meshScale = 0.25f;
  EXPECT_TRUE(c.tile->CallByName("SetMeshScale"));
  EXPECT_TRUE(host::test::Near(c.mesh->transform().localScale(), host::Vector3{0.25f, 0.25f, 0.25f}));
  EXPECT_TRUE(host::test::Near(c.go->transform().localScale(), host::Vector3{1, 1, 1}));
}

// A locked cell that has been through its first frame, with every stamp event recorded. Tests that
// need the time before that frame use RigFixture directly.
class StampCell : public RigFixture {
 protected:
  StampCell() {
    c = MakeCell("Cell");
    // Away from the origin, so a ray or screen point that ignored the cell's position would miss.
    c.go->transform().SetPosition(host::Vector3{3.0f, 0.0f, -2.0f});
    c.cell->OnStamped.Subscribe([this](StampedTile& s) { stampedEvents.push_back(&s); });
    w.Frames(1);  // before-first-frame: the tile mesh hides
  }

  // Whether a downward ray on the cell's layer hits its collider.
  bool RayHitsCell() {
    // The test moves the cell without running a physics step, so the new pose is handed to the
    // physics world before the query.
    physics.SyncTransforms();
    host::RaycastHit hit;
    // The ray starts 5 units above the cell and is 10 long, so for a cell at y = 0 it covers y = 5
    // down to -5. A hit on another collider counts as a miss.
    return physics.Raycast(c.go->transform().position() + host::Vector3{0, 5, 0}, host::Vector3{0, -1, 0}, hit, 10.0f,
                           host::LayerMask(StampedTile::kStampCellLayer)) &&
           hit.collider == c.collider;
  }

  Cell c;
  std::vector<StampedTile*> stampedEvents;
};

TEST_F(StampCell, StartsLockedWithCrossShownTileHiddenAndNoRayHit) {
  EXPECT_TRUE(c.cross->activeSelf());
  EXPECT_FALSE(c.mesh->enabled());
  EXPECT_FALSE(c.quad->gameObject().activeSelf());
  EXPECT_FALSE(RayHitsCell());
  EXPECT_EQ(c.cell->tile(), c.tile);
}

// Unlocking swaps the cross for the highlight and makes the cell visible to rays, while the tile
// stays hidden until the stamp.
TEST_F(StampCell, EnableUnlocksTheCell) {
  c.cell->Enable();
  EXPECT_FALSE(c.cross->activeSelf());
  EXPECT_TRUE(c.quad->gameObject().activeSelf());
  EXPECT_TRUE(RayHitsCell());
  EXPECT_FALSE(c.mesh->enabled());
}

TEST_F(StampCell, StampedPaysOnceShowsTheTileAndStopsRays) {
  c.cell->Enable();
  EXPECT_TRUE(c.cell->Stamped());
  EXPECT_EQ(stampedEvents, std::vector<StampedTile*>{c.cell});
  EXPECT_TRUE(c.cell->stamped());
  EXPECT_TRUE(c.mesh->enabled());
  EXPECT_FALSE(c.collider->enabled());
  EXPECT_FALSE(RayHitsCell());
  // No frame runs after the stamp, so the reward has to be paid within the call itself.
  EXPECT_EQ(moneyChanges, std::vector<std::int32_t>{StampedTile::reward});

  // Once stamped, both entry points refuse with false and raise neither the event nor a second
  // payment.
  EXPECT_FALSE(c.cell->Stamped());
  EXPECT_FALSE(c.cell->PreStamped());
  EXPECT_EQ(stampedEvents.size(), 1U);
  EXPECT_EQ(moneyChanges.size(), 1U);
}

TEST_F(StampCell, TheMoneyFliesFromTheCellsScreenPoint) {
  host::GameObject* camGo = w.Make("Main Camera");
  camGo->SetTag(host::Camera::kMainCameraTag);
  camGo->transform().SetPosition(host::Vector3{0, 10, -10});
  camGo->transform().LookAt(host::Vector3{0, 0, 0});
  auto* camera = camGo->AddComponent<host::Camera>();
  host::GameObject* hud = w.Make("HUD");
  // Child order matters below: the counter becomes child 0, the icon child 1, and the flying copy
  // is then child 2.
  income->transform().SetParent(&hud->transform());
  income->moneyIcon = w.Make("Money Icon", hud);
  ASSERT_EQ(host::Camera::main(w.world), camera);

  ASSERT_TRUE(c.cell->Stamped());
  ASSERT_EQ(hud->transform().childCount(), 3U);  // counter, icon, and the one flying icon
  const host::Vector3 expected = camera->WorldToScreenPoint(c.go->transform().position());
  // Read before any frame runs, while the flying icon is still at its starting point.
  const host::Vector3 start = hud->transform().GetChild(2)->position();
  EXPECT_NEAR(start.x, expected.x, 1e-3f);
  EXPECT_NEAR(start.y, expected.y, 1e-3f);
}

TEST_F(StampCell, PreStampedStampsWithoutMoney) {
  EXPECT_TRUE(c.cell->PreStamped());
  EXPECT_EQ(stampedEvents.size(), 1U);
  EXPECT_TRUE(c.mesh->enabled());
  EXPECT_TRUE(moneyChanges.empty());
  // A restored cell cannot be stamped again for money.
  EXPECT_FALSE(c.cell->Stamped());
  // A flying reward would arrive some frames later, so an immediate check alone could not rule it
  // out.
  w.Seconds(1.5);  // nothing in flight either
  EXPECT_TRUE(moneyChanges.empty());
  EXPECT_EQ(income->CurrentIncome(), 0);
}

// The stamped state wins over unlocking. If the collider came on here, rays would find a finished
// cell again.
TEST_F(StampCell, EnableOnAStampedCellChangesNothing) {
  ASSERT_TRUE(c.cell->PreStamped());  // restored while still locked
  c.cell->Enable();
  EXPECT_TRUE(c.cross->activeSelf());
  EXPECT_FALSE(c.quad->gameObject().activeSelf());
  EXPECT_FALSE(c.collider->enabled());
  EXPECT_FALSE(RayHitsCell());
}

TEST_F(StampCell, ABareCellEnablesOnlyItsColliderAndIgnoresTints) {
  // Left inactive so that the references are cleared before the creation steps run.
  Cell bare = MakeCell("Bare", nullptr, false);
  bare.cell->cross = nullptr;
  bare.cell->highlightQuad = nullptr;
  bare.go->SetActive(true);
  w.Frames(1);
  bare.cell->Enable();
  bare.cell->SetHighlightColor(host::Color{1, 0, 0, 1});
  EXPECT_TRUE(bare.collider->enabled());
  EXPECT_FALSE(bare.cross->activeSelf());  // not referenced: left alone
  EXPECT_FALSE(bare.quad->gameObject().activeSelf());
  EXPECT_FALSE(bare.quad->HasInstance(0));
}

using CellCreation = RigFixture;

// A cell stamped between its creation and its first frame keeps its stamped tile shown: the
// before-first-frame step hides the tile of unstamped cells only.
TEST_F(CellCreation, ACellStampedBeforeItsFirstFrameKeepsItsTileShown) {
  // Activation inside MakeCell runs the awake step at once, but the start step waits for the first
  // frame. The stamp falls between the two, and the plain cell shows that hiding still happens
  // otherwise.
  Cell early = MakeCell("Early");
  Cell plain = MakeCell("Plain");
  ASSERT_TRUE(early.cell->hasAwoken());
  ASSERT_FALSE(early.cell->hasStarted());
  ASSERT_TRUE(early.cell->PreStamped());
  w.Frames(1);
  ASSERT_TRUE(early.cell->hasStarted());
  EXPECT_TRUE(early.mesh->enabled());
  EXPECT_FALSE(plain.mesh->enabled());
  EXPECT_EQ(early.cell->tile(), early.tile);
}

TEST_F(StampCell, SetHighlightColorTintsTheQuadsOwnInstance) {
  c.cell->SetHighlightColor(host::Color{1, 0.5f, 0, 0.25f});
  ASSERT_TRUE(c.quad->HasInstance(0));
  EXPECT_EQ(c.quad->material()->GetColor(host::Material::kBaseColor), (host::Color{1, 0.5f, 0, 0.25f}));
  // MakeCell gives every quad this same material, so tinting it directly would recolour the
  // highlights of all cells.
  EXPECT_EQ(highlight->GetColor(host::Material::kBaseColor), host::Color::White());  // shared one untouched
}

}  // namespace
