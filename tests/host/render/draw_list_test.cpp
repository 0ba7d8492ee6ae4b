// The draw list without a GL context, built by the headless DrawListSystem in the render step:
// instanced floors of identical cells, culling, disabled renderers and destruction during a frame.
#include "host/render/draw_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/recording_component.h"
#include "common/test_world.h"
#include "host/app/screen.h"
#include "host/render/camera.h"
#include "host/render/draw_list_system.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/mesh.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/render/render_scene.h"
#include "host/render/render_types.h"

namespace {

const bool kTypesRegistered = (host::RegisterRenderTypes(), true);

using host::DrawList;
using host::GameObject;
using host::Material;
using host::Mesh;
using host::MeshRenderer;
using host::Vector3;

class DrawListTest : public ::testing::Test {
 protected:
  DrawListTest() : lists(w.world, scene) {
    w.world.screen().SetSize(720, 1280);
    w.world.SetService<host::RenderScene>(&scene);
    w.world.AddSystem(&lists);
    auto* cam = w.Make("Camera");
    cam->SetTag(host::Camera::kMainCameraTag);
    // Above and behind the origin, looking down at the floor ahead.
    cam->transform().SetPosition({0, 12, -12});
    cam->transform().SetEulerAngles({45, 0, 0});
    camera = cam->AddComponent<host::Camera>();
    auto* sun = w.Make<host::Light>("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
  }
  ~DrawListTest() override { w.world.RemoveSystem(&lists); }

  const DrawList& Frame() {
    w.Frames(1);
    return lists.list();
  }

  // A cell as the game's zones and the demo's floor have it: a floor plane with the cell
  // material, and a cross of two thin boxes that cast no shadow.
  GameObject* CellTemplate(const std::shared_ptr<Material>& floor) {
    GameObject* cell = w.Template("Cell");
    GameObject* f = w.Template("Floor", cell);
    f->AddComponent<host::MeshFilter>()->mesh = plane;
    f->AddComponent<MeshRenderer>()->SetSharedMaterial(floor);
    for (float yaw : {45.0f, -45.0f}) {
      GameObject* bar = w.Template("Bar", cell);
      bar->transform().SetLocalEulerAngles({0, yaw, 0});
      bar->transform().SetLocalScale({0.9f, 0.02f, 0.08f});
      bar->AddComponent<host::MeshFilter>()->mesh = box;
      auto* r = bar->AddComponent<MeshRenderer>();
      r->SetSharedMaterial(cross);
      r->castShadows = false;
    }
    return cell;
  }

  // `nx` × `nz` clones of the cell, 0.5 apart and centred ahead of the camera; every second one
  // takes `alternate` for its floor when given.
  void Floor(int nx, int nz, const std::shared_ptr<Material>& alternate = nullptr) {
    GameObject* cell = CellTemplate(floorMaterial);
    GameObject* zone = w.Make("Zone");
    for (int z = 0; z < nz; ++z) {
      for (int x = 0; x < nx; ++x) {
        GameObject* c = w.world.Instantiate(*cell, &zone->transform());
        c->transform().SetLocalPosition({0.5f * (x - 0.5f * (nx - 1)), 0, 0.5f * (z - 0.5f * (nz - 1))});
        if (alternate && (x + z) % 2 == 1) {
          c->transform().GetChild(0)->gameObject().GetComponent<MeshRenderer>()->SetSharedMaterial(alternate);
        }
      }
    }
  }

  MeshRenderer* Box(const Vector3& at) {
    auto* go = w.Make("Box");
    go->transform().SetPosition(at);
    go->AddComponent<host::MeshFilter>()->mesh = box;
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(floorMaterial);
    return r;
  }

  static std::size_t Instances(const DrawList& l, const Mesh* mesh) {
    std::size_t n = 0;
    for (const auto* pass : {&l.opaqueDraws, &l.transparentDraws}) {
      for (const host::MeshDraw& d : *pass) n += d.mesh == mesh ? d.instanceCount : 0;
    }
    return n;
  }

  // True when some draw of the main passes has `model`'s translation at `at`.
  static bool Draws(const DrawList& l, const Vector3& at) {
    for (const host::MeshDraw& d : l.opaqueDraws) {
      for (std::size_t i = 0; i < d.instanceCount; ++i) {
        if ((l.instances[d.firstInstance + i].GetPosition() - at).Magnitude() < 1e-4f) return true;
      }
    }
    return false;
  }

  host::RenderScene scene;  // outlives the world, as the render module's does
  host::test::TestWorld w;
  host::DrawListSystem lists;
  host::Camera* camera = nullptr;
  std::shared_ptr<Mesh> plane = Mesh::CreatePlane();
  std::shared_ptr<Mesh> box = Mesh::CreateBox();
  std::shared_ptr<Material> floorMaterial = std::make_shared<Material>();
  std::shared_ptr<Material> cross = std::make_shared<Material>();
};

TEST_F(DrawListTest, FloorsOfIdenticalCellsStayWithinFourDrawCalls) {
  struct Case {
    int nx, nz;
    bool twoMaterials;
    int opaque, shadow;
  };
  // A zone of 36 cells (floor and cross: two opaque groups, the floor casting), and the demo's
  // 10,000 cells with two alternating floor materials.
  for (const Case c : {Case{6, 6, false, 2, 1}, Case{100, 100, true, 3, 1}}) {
    SCOPED_TRACE(testing::Message() << c.nx << "x" << c.nz);
    for (GameObject* root : std::vector<GameObject*>(w.world.rootObjects())) {
      if (root->name() == "Zone") w.world.DestroyImmediate(root);
    }
    Floor(c.nx, c.nz, c.twoMaterials ? std::make_shared<Material>() : nullptr);
    const DrawList& l = Frame();
    EXPECT_EQ(static_cast<int>(l.opaqueDraws.size()), c.opaque);
    // The shadow pass groups by mesh alone: the floors of both materials are one draw.
    EXPECT_EQ(l.ShadowDrawCalls(), c.shadow);
    EXPECT_LE(l.DrawCalls(), 4);
    const std::size_t cells = static_cast<std::size_t>(c.nx) * static_cast<std::size_t>(c.nz);
    if (cells == 36) {
      EXPECT_EQ(Instances(l, plane.get()), 36U) << "the whole zone is in view";
      EXPECT_EQ(Instances(l, box.get()), 72U);
    } else {
      EXPECT_GT(Instances(l, plane.get()), 1000U);
      EXPECT_LT(Instances(l, plane.get()), cells) << "the far rows are culled";
    }
    // Each plane is two triangles, each box twelve: the count follows the instances.
    std::int64_t expected = 0;
    for (const auto* pass : {&l.shadowDraws, &l.opaqueDraws}) {
      for (const host::MeshDraw& d : *pass)
        expected += (d.mesh == plane.get() ? 2 : 12) * static_cast<std::int64_t>(d.instanceCount);
    }
    EXPECT_EQ(l.Triangles(), expected);
  }
}

TEST_F(DrawListTest, ObjectsOutsideTheViewAreCulled) {
  Box({0, 0, 4});
  Box({0, 0, -200});  // behind the camera and beyond the shadow box
  Box({200, 0, 4});   // far to the right
  const DrawList& l = Frame();
  EXPECT_EQ(l.objectsDrawn, 1);
  EXPECT_EQ(l.objectsCulled, 2);
  EXPECT_EQ(Instances(l, box.get()), 1U);
  EXPECT_TRUE(Draws(l, {0, 0, 4}));
  ASSERT_EQ(l.shadowDraws.size(), 1U);
  EXPECT_EQ(l.shadowDraws[0].instanceCount, 1U) << "the culled boxes are outside the light's box too";

  // Turned away, the camera sees nothing; the box still casts into the shadow box ahead.
  camera->transform().SetEulerAngles({-45, 180, 0});
  const DrawList& away = Frame();
  EXPECT_EQ(away.objectsDrawn, 0);
  EXPECT_TRUE(away.opaqueDraws.empty());
}

TEST_F(DrawListTest, DisabledRenderersAndInactiveObjectsAreNotInTheList) {
  MeshRenderer* a = Box({-1, 0, 4});
  MeshRenderer* b = Box({1, 0, 4});
  EXPECT_EQ(Instances(Frame(), box.get()), 2U);
  a->SetEnabled(false);
  const DrawList& one = Frame();
  EXPECT_EQ(Instances(one, box.get()), 1U);
  EXPECT_FALSE(Draws(one, {-1, 0, 4}));
  EXPECT_EQ(one.shadowDraws.at(0).instanceCount, 1U) << "a disabled renderer casts no shadow either";
  b->gameObject().SetActive(false);
  const DrawList& none = Frame();
  EXPECT_TRUE(none.opaqueDraws.empty());
  EXPECT_TRUE(none.shadowDraws.empty());
  EXPECT_EQ(none.DrawCalls(), 0);
  a->SetEnabled(true);
  EXPECT_TRUE(Draws(Frame(), {-1, 0, 4}));
}

TEST_F(DrawListTest, AnObjectDestroyedDuringAFrameLeavesTheList) {
  MeshRenderer* now = Box({-1, 0, 4});
  MeshRenderer* deferred = Box({1, 0, 4});
  Box({0, 0, 6});
  auto* killer = w.Make<host::test::RecordingComponent>("Killer");
  killer->onHook = [&](std::string_view hook) {
    if (hook != "Update") return;
    if (now != nullptr) w.world.DestroyImmediate(&now->gameObject());
    if (deferred != nullptr) w.world.Destroy(&deferred->gameObject());
    now = deferred = nullptr;
  };
  // Destroyed at once in Update: gone from that frame's list. Destroyed the deferred way: still
  // drawn in that frame (its destruction runs after the render step), gone from the next.
  const DrawList& first = Frame();
  EXPECT_FALSE(Draws(first, {-1, 0, 4}));
  EXPECT_TRUE(Draws(first, {1, 0, 4}));
  EXPECT_TRUE(Draws(first, {0, 0, 6}));
  const DrawList& second = Frame();
  EXPECT_FALSE(Draws(second, {1, 0, 4}));
  EXPECT_EQ(Instances(second, box.get()), 1U);
  EXPECT_EQ(second.objectsDrawn, 1);
}

// Transparent quads: left out when invisible, instanced when they draw alike, and kept in
// back-to-front order wherever another transparent draw covers the same screen.
class TransparentDrawListTest : public DrawListTest {
 protected:
  static std::shared_ptr<Material> Glass(float alpha) {
    auto m = std::make_shared<Material>();
    m->transparent = true;
    m->lit = false;
    m->baseColor = host::Color(1, 0.85f, 0.45f, alpha);
    return m;
  }
  MeshRenderer* Quad(const Vector3& at, const std::shared_ptr<Material>& m) {
    auto* go = w.Make("Quad");
    go->transform().SetPosition(at);
    go->transform().SetLocalScale({0.9f, 1, 0.9f});
    go->AddComponent<host::MeshFilter>()->mesh = plane;
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(m);
    r->castShadows = false;
    return r;
  }
  // The z of each instance of transparent draw `i`, in submission order.
  static std::vector<float> Depths(const DrawList& l, std::size_t i) {
    std::vector<float> z;
    const host::MeshDraw& d = l.transparentDraws.at(i);
    for (std::size_t k = 0; k < d.instanceCount; ++k) z.push_back(l.instances[d.firstInstance + k].GetPosition().z);
    return z;
  }
};

TEST_F(TransparentDrawListTest, AnAlphaZeroQuadIsNotDrawn) {
  Quad({0, 0, 2}, Glass(0.0f));
  MeshRenderer* copy = Quad({1, 0, 2}, Glass(0.5f));
  copy->material()->baseColor.a = 0.0f;  // a per-object copy faded out
  const DrawList& l = Frame();
  EXPECT_TRUE(l.transparentDraws.empty());
  EXPECT_EQ(l.DrawCalls(), 0);
  EXPECT_EQ(l.objectsDrawn, 0);
  EXPECT_EQ(l.objectsCulled, 2);
  copy->material()->baseColor.a = 0.01f;
  EXPECT_EQ(Frame().transparentDraws.size(), 1U);
}

TEST_F(TransparentDrawListTest, QuadsThatDrawAlikeAreOneInstancedDrawBackToFront) {
  struct Case {
    const char* name;
    bool copies;  // each quad its own copy of the material, tinted alike
    int side;
  };
  for (const Case c : {Case{"shared 6x6", false, 6}, Case{"copies 6x6", true, 6}, Case{"shared 100x100", false, 100}}) {
    SCOPED_TRACE(c.name);
    for (GameObject* root : std::vector<GameObject*>(w.world.rootObjects())) {
      if (root->name() == "Quad") w.world.DestroyImmediate(root);
    }
    const auto glass = Glass(0.5f);
    for (int z = 0; z < c.side; ++z) {
      for (int x = 0; x < c.side; ++x) {
        MeshRenderer* r = Quad({x - 0.5f * (c.side - 1), 0.015f, 0.0f + z}, glass);
        if (c.copies) r->material()->baseColor = glass->baseColor;
      }
    }
    const DrawList& l = Frame();
    ASSERT_EQ(l.transparentDraws.size(), 1U);
    EXPECT_LE(l.DrawCalls(), 4);
    EXPECT_EQ(l.objectsDrawn, static_cast<int>(l.transparentDraws[0].instanceCount));
    if (c.side == 6) EXPECT_EQ(l.transparentDraws[0].instanceCount, 36U);
    const std::vector<float> z = Depths(l, 0);
    EXPECT_TRUE(std::is_sorted(z.rbegin(), z.rend())) << "back to front inside the batch";
  }
}

TEST_F(TransparentDrawListTest, AnOverlappingDrawInBetweenKeepsTheOrder) {
  const auto glass = Glass(0.5f);
  const auto other = Glass(0.7f);
  // Far and near quads of one material, a larger one of another material between them covering
  // the same screen: far, middle, near, three draws.
  Quad({0, 0, 6}, glass);
  Quad({0, 0, 2}, glass);
  MeshRenderer* middle = Quad({0, 0.5f, 4}, other);
  middle->transform().SetLocalScale({6, 1, 6});
  const DrawList& l = Frame();
  ASSERT_EQ(l.transparentDraws.size(), 3U);
  EXPECT_EQ(Depths(l, 0), std::vector<float>{6});
  EXPECT_EQ(l.transparentDraws[1].material, other.get());
  EXPECT_EQ(Depths(l, 2), std::vector<float>{2});
  // Moved far to the side, the middle one shares no pixel with them: the two join.
  middle->transform().SetPosition({9, 0.5f, 4});
  const DrawList& apart = Frame();
  ASSERT_EQ(apart.transparentDraws.size(), 2U);
  EXPECT_EQ(Depths(apart, 0), (std::vector<float>{6, 2}));
}

TEST_F(DrawListTest, WithoutACameraTheFrameIsOnlyCleared) {
  Box({0, 0, 4});
  camera->SetEnabled(false);
  const DrawList& l = Frame();
  EXPECT_FALSE(l.view.hasCamera);
  EXPECT_EQ(l.DrawCalls(), 0);
  EXPECT_EQ(l.view.width, w.world.screen().width());
}

TEST(RenderFrameFigures, MedianAndMaximumOverTheRecordedFrames) {
  host::RenderFrameFigures f;
  EXPECT_EQ(f.Summary()["draw_calls"]["max"], 0);
  DrawList l;
  l.streamDraws.resize(1);
  for (int calls : {3, 9, 4, 4, 5}) {
    l.opaqueDraws.assign(static_cast<std::size_t>(calls - 1), host::MeshDraw{nullptr, 0, nullptr, true, 6, 0, 10});
    f.Record(l);
  }
  const auto j = f.Summary();
  EXPECT_EQ(j["frames"], 5);
  EXPECT_EQ(j["draw_calls"]["median"], 4);
  EXPECT_EQ(j["draw_calls"]["max"], 9);
  EXPECT_EQ(j["triangles"]["max"], 8 * 20);
  EXPECT_EQ(j["shadow_draw_calls"]["max"], 0);
  // A long run of the same few frames holds their distinct figures, not one entry per frame.
  for (int i = 0; i < 100000; ++i) f.Record(l);
  EXPECT_EQ(f.frames(), 100005u);
  EXPECT_LE(f.storedValues(), 4u + 1u + 4u);
  EXPECT_EQ(f.Summary()["draw_calls"]["median"], 5);
}

}  // namespace

// A merged prop (one mesh, a submesh per material) casts its shadow in one draw of all its
// indices; with a transparent submesh only its opaque submeshes cast, one draw each.
TEST_F(DrawListTest, MeshesOfSeveralOpaqueSubmeshesCastInOneDraw) {
  auto merged = Mesh::CreateBox();
  const std::vector<std::uint32_t> all = merged->GetTriangles(0);
  merged->SetTriangles(std::vector<std::uint32_t>(all.begin(), all.begin() + 12), 0);
  merged->SetTriangles(std::vector<std::uint32_t>(all.begin() + 12, all.end()), 1);
  auto put = [&](const Vector3& at, std::shared_ptr<Material> second) {
    auto* go = w.Make("Merged");
    go->transform().SetPosition(at);
    go->AddComponent<host::MeshFilter>()->mesh = merged;
    go->AddComponent<MeshRenderer>()->SetSharedMaterials({floorMaterial, std::move(second)});
  };
  put({-1, 0, 4}, cross);
  put({1, 0, 4}, cross);
  const DrawList& l = Frame();
  ASSERT_EQ(l.shadowDraws.size(), 1U);
  EXPECT_EQ(l.shadowDraws[0].subMesh, host::MeshDraw::kWholeMesh);
  EXPECT_EQ(l.shadowDraws[0].indexCount, 36U);
  EXPECT_EQ(l.shadowDraws[0].instanceCount, 2U);
  EXPECT_EQ(l.opaqueDraws.size(), 2U) << "the colour pass still draws each material";
  EXPECT_EQ(l.Triangles(), 12 * 2 + 12 * 2);

  auto glassy = std::make_shared<Material>();
  glassy->transparent = true;
  for (auto* r : w.world.FindObjectsOfType<MeshRenderer>()) r->SetSharedMaterials({floorMaterial, glassy});
  const DrawList& glass = Frame();
  ASSERT_EQ(glass.shadowDraws.size(), 1U);
  EXPECT_EQ(glass.shadowDraws[0].subMesh, 0) << "the transparent submesh casts nothing";
  EXPECT_EQ(glass.shadowDraws[0].indexCount, 12U);
}

// The debug dump names every pass's draws, one line each, so a frame's calls can be told apart.
TEST_F(DrawListTest, DescribeListsEveryDrawByPassMeshAndMaterial) {
  auto mesh = Mesh::CreateBox();
  mesh->name = "Crate";
  auto* go = w.Make("Crate");
  go->transform().SetPosition({0, 0, 4});
  go->AddComponent<host::MeshFilter>()->mesh = mesh;
  floorMaterial->name = "Wood";
  go->AddComponent<MeshRenderer>()->SetSharedMaterials({floorMaterial});
  const DrawList& l = Frame();
  const std::string text = l.Describe();
  EXPECT_NE(text.find("shadow mesh=Crate sub=0 material=- instances=1 indices=36\n"), std::string::npos) << text;
  EXPECT_NE(text.find("opaque mesh=Crate sub=0 material=Wood instances=1 indices=36\n"), std::string::npos) << text;
  EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')), l.DrawCalls());
}

// Renderers that stood still are baked into the static batch once, at a level's worth of them; a
// member that moves leaves it without a bake (its spans are skipped), and the batch draws the same
// triangles in fewer draws.
TEST_F(DrawListTest, StaticBatchBakesOnceAndSkipsMembersThatMove) {
  std::vector<MeshRenderer*> boxes;
  for (int i = 0; i < 10; ++i) boxes.push_back(Box({-4.5f + static_cast<float>(i), 0, 6}));
  const std::size_t boxIndices = box->GetTriangles(0).size();
  const DrawList& first = Frame();
  const std::int64_t triangles = first.Triangles();
  EXPECT_EQ(first.staticBakes, 0);
  for (int f = 0; f < 40; ++f) Frame();
  const DrawList& still = Frame();
  EXPECT_EQ(still.staticBakes, 1);
  ASSERT_EQ(still.ShadowDrawCalls(), 1);
  EXPECT_EQ(still.shadowDraws[0].indexCount, 10 * boxIndices);
  EXPECT_EQ(still.Triangles(), triangles) << "the same triangles, in fewer draws";
  // The middle box moves: the batch draws the runs on either side of it, and it draws on its own.
  boxes[5]->transform().SetPosition({0.5f, 3, 6});
  const DrawList& moved = Frame();
  EXPECT_EQ(moved.staticBakes, 1) << "a mover is no reason to bake";
  ASSERT_EQ(moved.ShadowDrawCalls(), 3);
  EXPECT_EQ(moved.shadowDraws[1].indexCount, 5 * boxIndices);
  EXPECT_EQ(moved.shadowDraws[2].firstIndex, 6 * boxIndices);
  EXPECT_EQ(moved.Triangles(), triangles);
  for (int f = 0; f < 40; ++f) Frame();
  EXPECT_EQ(Frame().staticBakes, 1) << "one renderer waiting does not bake again";
  w.world.Destroy(&boxes[0]->gameObject());
  Frame();
  const DrawList& gone = Frame();
  EXPECT_EQ(gone.Triangles(), triangles - static_cast<std::int64_t>(boxIndices / 3) * 2);
}

// A renderer away during a bake keeps no claim on the new batch: when it comes back, every member
// of the batch still draws (it once named the member that now holds its old place).
TEST_F(DrawListTest, RendererBackAfterABakeLeavesTheNewMembersDrawn) {
  std::vector<MeshRenderer*> boxes;
  for (int i = 0; i < 10; ++i) boxes.push_back(Box({-4.5f + static_cast<float>(i), 0, 6}));
  for (int f = 0; f < 40; ++f) Frame();
  ASSERT_EQ(Frame().staticBakes, 1);
  boxes[0]->gameObject().SetActive(false);
  for (int i = 0; i < 10; ++i) Box({-4.5f + static_cast<float>(i), 0, 8});
  for (int f = 0; f < 40; ++f) Frame();
  const DrawList& baked = Frame();
  ASSERT_EQ(baked.staticBakes, 2);
  const std::int64_t triangles = baked.Triangles();
  boxes[0]->gameObject().SetActive(true);
  const DrawList& back = Frame();
  const std::int64_t box = static_cast<std::int64_t>(this->box->GetTriangles(0).size() / 3);
  EXPECT_EQ(back.Triangles(), triangles + 2 * box) << "the returning box casts and draws; no member is lost";
}

// A group split into more runs than it is worth (every other member moved) gives its members up:
// from the next frame they draw as instances of their mesh, and stay out while they stand still.
TEST_F(DrawListTest, StaticGroupSplitTooFarDrawsItsMembersAsInstances) {
  std::vector<MeshRenderer*> boxes;
  for (int i = 0; i < 10; ++i) boxes.push_back(Box({-4.5f + static_cast<float>(i), 0, 6}));
  for (int f = 0; f < 40; ++f) Frame();
  ASSERT_EQ(Frame().opaqueDraws.size(), 1U);
  const std::int64_t triangles = Frame().Triangles();
  for (int i = 1; i < 10; i += 2) boxes[static_cast<std::size_t>(i)]->transform().SetPosition({-4.5f + i, 2, 6});
  EXPECT_EQ(Frame().opaqueDraws.size(), 6U) << "five runs of the batch, the five movers in one instanced draw";
  for (int f = 0; f < 40; ++f) {
    const DrawList& l = Frame();
    ASSERT_EQ(l.opaqueDraws.size(), 1U) << "frame " << f;
    EXPECT_EQ(l.opaqueDraws[0].instanceCount, 10U);
    EXPECT_EQ(l.Triangles(), triangles);
    EXPECT_EQ(l.staticBakes, 1);
  }
}
