// The rig's content: the cell and tile templates and the zone's highlight animation.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/rig/rig_types.h"
#include "host/anim/anim_types.h"
#include "host/anim/animator.h"
#include "host/anim/animator_controller.h"
#include "host/content/content_loader.h"
#include "host/physics/physics_module.h"
#include "host/render/render_types.h"
#include "host/scene/world.h"
#include "rig_fixture.h"

namespace {

using rigtest::RigFixture;

// Fixture that loads the rig's own content into the fixture's world. The types are registered in
// the constructor, ahead of any load, and the folder is declared before the loader because the
// loader is built from it.
class RigContent : public RigFixture {
 protected:
  RigContent() {
    host::RegisterRenderTypes();
    host::RegisterAnimTypes();
    host::RegisterPhysicsTypes();
    RegisterRigTypes();
  }
  host::FolderContentSource folder{STAMP_SOURCE_CONTENT_DIR};
  host::ContentLoader loader{w.world, folder};
};

TEST_F(RigContent, CellTemplateIsLockedOnTheStampLayerWithAHiddenTwoSlotTile) {
  auto cellTemplate = loader.LoadPrefab("prefabs/rig/stamp_cell.prefab.json");
  ASSERT_TRUE(cellTemplate) << cellTemplate.error().message;
  auto tileTemplate = loader.LoadPrefab("prefabs/rig/tile.prefab.json");
  ASSERT_TRUE(tileTemplate) << tileTemplate.error().message;

  host::GameObject* go = w.world.Instantiate(*cellTemplate.value());
  w.Frames(1);
  auto* cell = go->GetComponent<StampedTile>();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(go->layer(), StampedTile::kStampCellLayer);
  // A locked cell keeps its collider off, so raycasts can't hit it; being on the stamp layer is
  // not enough. Enable turns the collider on, as checked further down.
  EXPECT_FALSE(go->GetComponent<host::BoxCollider>()->enabled());
  ASSERT_NE(cell->tile(), nullptr);
  host::MeshRenderer* mesh = cell->tile()->mainRenderer.Get();
  ASSERT_NE(mesh, nullptr);
  EXPECT_FALSE(mesh->enabled());
  EXPECT_EQ(mesh->sharedMaterials().size(), 2U);
  ASSERT_NE(cell->cross.Get(), nullptr);
  EXPECT_TRUE(cell->cross->activeSelf());
  EXPECT_EQ(cell->cross->transform().childCount(), 2U);
  ASSERT_NE(cell->highlightQuad.Get(), nullptr);
  EXPECT_FALSE(cell->highlightQuad->gameObject().activeSelf());

  cell->Enable();
  EXPECT_TRUE(go->GetComponent<host::BoxCollider>()->enabled());
  // Stamped must return true for a cell that has been enabled. The tile's mesh, hidden until now,
  // is checked after both calls, so the test does not say which of them shows it.
  EXPECT_TRUE(cell->Stamped());
  EXPECT_TRUE(mesh->enabled());

  host::GameObject* tile = w.world.Instantiate(*tileTemplate.value());
  auto* t = tile->GetComponent<Tile>();
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->mainRenderer.Get(), nullptr);
  EXPECT_GT(t->thickness, 0.0f);
  auto zoneMat = MakeMaterial("Zone");
  t->SetMaterial(zoneMat);
  // mainMatIndex picks which of the renderer's material slots the zone's material goes into. It
  // must be a valid slot, since the list is indexed without a range check.
  EXPECT_EQ(t->mainRenderer->sharedMaterials()[static_cast<std::size_t>(t->mainMatIndex)], zoneMat);
}

TEST_F(RigContent, HighlightAnimationDrivesTheColourAndStopsTheFocusByName) {
  auto controller = loader.Load<host::AnimatorController>("anim/zone.controller.json");
  ASSERT_TRUE(controller) << controller.error().message;
  std::vector<rigtest::Cell> cells;
  StampingZone* zone = MakeZone("Zone1", 2, cells);
  auto* animator = zone->gameObject().AddComponent<host::Animator>();
  animator->controller = controller.value();
  auto* cam = w.Make<host::VirtualCamera>("Zone Cam");
  // The camera's priority shows the focus: it must go from 0 to 1 when the zone is enabled and
  // back to 0 when the animation ends it.
  cam->priority = 0;
  zone->focusCam = cam;
  zone->focusWhenEnable = true;
  host::test::LogCapture log;
  // The animator, the camera and the focus flag are all in place before the zone becomes active,
  // and the log capture is already running.
  zone->gameObject().SetActive(true);
  w.Seconds(0.1);
  zone->Enable();
  EXPECT_EQ(cam->priority, 1);

  float peak = 0.0f;
  double elapsed = 0.0;
  int staleFrames = 0;  // frames on which a quad did not show the colour the animation gave
  // The 3 s limit makes an animation that never ends the highlight fail the checks below instead
  // of hanging the test.
  while (zone->isHighlighting() && elapsed < 3.0) {
    w.Frames(1);
    elapsed += host::test::TestWorld::kFrame;
    peak = std::max(peak, zone->highlightColor.a);
    // The flag is read again because the highlight may have ended during this very frame, when the
    // quad need no longer follow the colour. The first cell stands for the rest.
    if (zone->isHighlighting() &&
        cells[0].quad->material()->GetColor(host::Material::kBaseColor) != zone->highlightColor) {
      ++staleFrames;
    }
  }
  EXPECT_EQ(staleFrames, 0);
  EXPECT_FALSE(zone->isHighlighting());
  // 1.5 s is 96 frames of 1/64 s; the tolerance allows about three frames either way.
  EXPECT_NEAR(elapsed, 1.5, 0.05);
  EXPECT_GT(peak, 0.5f);
  EXPECT_NEAR(zone->highlightColor.a, 0.0f, 1e-3f);
  EXPECT_GT(zone->highlightColor.r, zone->highlightColor.b);  // warm
  EXPECT_EQ(cam->priority, 0);
  EXPECT_TRUE(animator->IsInState("Idle"));
  // An animation event whose operation can't be found leaves a warning, so an empty log confirms
  // that the call made by name reached the zone.
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "anim"), 0U);
  EXPECT_EQ(log.Count(host::LogLevel::Error), 0U);
}

}  // namespace
