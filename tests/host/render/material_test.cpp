// Materials and renderers without a GL context: shared materials vs per-object instances, slot
// lists, shader properties by name, and registration with the render scene.
#include "host/render/material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "common/test_world.h"
#include "host/render/line_renderer.h"
#include "host/render/mesh_renderer.h"
#include "host/render/render_scene.h"
#include "host/render/render_types.h"
#include "host/render/texture.h"

namespace {

// Registered before any test touches the types, so base-class fields are known.
const bool kTypesRegistered = (host::RegisterRenderTypes(), true);

using host::Color;
using host::Material;
using host::MeshRenderer;
using host::Vector2;

// Gives a caller its own material with just the base color changed, so tests can tell materials
// apart both by pointer and by color.
std::shared_ptr<Material> Make(const Color& c) {
  auto m = std::make_shared<Material>();
  m->baseColor = c;
  return m;
}

TEST(RenderMaterial, SharedChangeReachesEverySharerAndAnInstanceChangeReachesOne) {
  host::test::TestWorld w;
  auto shared = Make(Color::White());
  MeshRenderer* r[3];
  for (auto*& x : r) {
    x = w.Make<MeshRenderer>("Cell");
    x->SetSharedMaterial(shared);
  }
  // Written through the constant here and read back by string on the next line, so the two ways of
  // naming the property must reach the same value.
  shared->SetColor(Material::kBaseColor, Color::Red());
  for (auto* x : r) EXPECT_EQ(x->sharedMaterial()->GetColor("_BaseColor"), Color::Red());

  // The first material() call copies the shared material and puts the copy in the slot. From then
  // on sharedMaterial() of this renderer returns the copy too, which is why green is read back
  // through sharedMaterial() below.
  Material* own = r[1]->material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared.get());
  EXPECT_TRUE(own->isInstance());
  EXPECT_EQ(own->instanceOf(), shared.get());
  EXPECT_EQ(r[1]->material(), own) << "the instance is made once";
  own->SetColor("_BaseColor", Color::Green());
  // Red is the last color set on the shared material, so finding green here would mean that the
  // instance writes through to its source.
  EXPECT_EQ(r[0]->sharedMaterial()->baseColor, Color::Red());
  EXPECT_EQ(r[2]->sharedMaterial()->baseColor, Color::Red());
  EXPECT_EQ(r[1]->sharedMaterial()->baseColor, Color::Green());
  // A later shared change no longer reaches the instance.
  shared->baseColor = Color::Blue();
  EXPECT_EQ(r[1]->sharedMaterial()->baseColor, Color::Green());
}

TEST(RenderMaterial, SlotListCopyAssignBackChangesOneSlotWithoutInstances) {
  host::test::TestWorld w;
  auto a = Make(Color::Red());
  auto b = Make(Color::Green());
  auto c = Make(Color::Blue());
  auto* r = w.Make<MeshRenderer>("Tile");
  r->SetSharedMaterials({a, b});
  // This list is a copy, so changing list[1] does not touch the renderer until the list is passed
  // to SetSharedMaterials.
  auto list = r->sharedMaterials();
  list[1] = c;
  r->SetSharedMaterials(list);
  ASSERT_EQ(r->sharedMaterials().size(), 2U);
  EXPECT_EQ(r->sharedMaterials()[0], a);
  EXPECT_EQ(r->sharedMaterials()[1], c);
  // Reading and assigning the shared list must not create instances; material() and materials()
  // are the calls that do.
  EXPECT_FALSE(r->HasInstance(0));
  EXPECT_FALSE(r->HasInstance(1));

  // Every slot's instance at once; assigning shared materials back drops them.
  auto mats = r->materials();
  ASSERT_EQ(mats.size(), 2U);
  EXPECT_TRUE(r->HasInstance(0) && r->HasInstance(1));
  r->SetSharedMaterials({a, c});
  EXPECT_FALSE(r->HasInstance(0));
  // Slot 0 holds a again with its old instance dropped, so this call makes a new instance and must
  // not hand out a itself.
  EXPECT_NE(r->material(), a.get());
}

TEST(RenderMaterial, RendererWithoutMaterialsHasNoInstance) {
  host::test::TestWorld w;
  auto* r = w.Make<MeshRenderer>("Empty");
  // With no slots there is nothing to copy, so material() returns null instead of making a default
  // material, and callers have to check for that.
  EXPECT_EQ(r->material(), nullptr);
  EXPECT_EQ(r->sharedMaterial(), nullptr);
  EXPECT_TRUE(r->materials().empty());
}

TEST(RenderMaterial, ClonedRendererSharesMaterialsButNotInstances) {
  host::test::TestWorld w;
  auto shared = Make(Color::White());
  auto* r = w.Make<MeshRenderer>("Quad");
  r->SetSharedMaterial(shared);
  // Making the instance before cloning is the point of the test: the slot now holds own, no longer
  // shared.
  Material* own = r->material();
  auto* clone = w.world.Instantiate(*r);
  EXPECT_EQ(clone->sharedMaterial(), own) << "a clone starts from the original's current slot";
  // If the clone took own as its instance, recoloring the clone would recolor the original as
  // well.
  EXPECT_NE(clone->material(), own) << "and makes its own instance";
}

TEST(RenderMaterial, PropertiesByName) {
  Material m;
  auto tex = host::Texture::CreateSolid(Color::Red());
  m.SetTexture("_BaseMap", tex);
  m.SetTextureOffset("_BaseMap", {-0.25f, 0.5f});
  m.SetTextureScale("_BaseMap", {2, 3});
  // The "_BaseMap" setters and the baseMap fields must stay two views of one value, so each is
  // written by name and checked through the field or the getter.
  EXPECT_EQ(m.baseMap, tex);
  EXPECT_EQ(m.baseMapOffset, Vector2(-0.25f, 0.5f));
  EXPECT_EQ(m.GetTextureScale("_BaseMap"), Vector2(2, 3));
  // Other names keep their values; unknown ones read as defaults.
  m.SetColor("_EmissionColor", Color::Yellow());
  m.SetFloat("_Smoothness", 0.3f);
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Yellow());
  EXPECT_FLOAT_EQ(m.GetFloat("_Smoothness"), 0.3f);
  EXPECT_TRUE(m.HasProperty("_Smoothness"));
  EXPECT_FALSE(m.HasProperty("_Missing"));
  EXPECT_EQ(m.GetTexture("_Missing"), nullptr);
  // The default scale is one rather than zero, so multiplying texture coordinates by it leaves
  // them unchanged.
  EXPECT_EQ(m.GetTextureScale("_Missing"), Vector2(1, 1));
  // An instance copies every property.
  auto inst = Material::CreateInstance(m);
  // The pointers are equal: an instance has its own property values but shares the texture object
  // with its source.
  EXPECT_EQ(inst->baseMap, tex);
  EXPECT_EQ(inst->GetColor("_EmissionColor"), Color::Yellow());
  EXPECT_EQ(inst->GetTextureOffset("_BaseMap"), Vector2(-0.25f, 0.5f));
}

TEST(RenderScene, RenderersAreListedWhileActiveAndEnabled) {
  host::RenderScene scene;  // outlives the world, as the render module's does
  host::test::TestWorld w;
  // The scene is set as a service before the renderers are made, because they are expected in its
  // list without a frame having run.
  w.world.SetService<host::RenderScene>(&scene);
  auto* a = w.Make<MeshRenderer>("A");
  auto* b = w.Make<host::LineRenderer>("B");
  auto* c = w.Make<MeshRenderer>("C");
  EXPECT_EQ(scene.renderers().size(), 3U);
  // Disabling a renderer or deactivating its object must take it off the list at once; no frame
  // runs before the checks.
  a->SetEnabled(false);
  EXPECT_FALSE(scene.Contains(a));
  b->gameObject().SetActive(false);
  EXPECT_FALSE(scene.Contains(b));
  EXPECT_TRUE(scene.Contains(c));
  b->gameObject().SetActive(true);
  // Destroy takes effect during the frame that follows. Of the three, a is still disabled and c is
  // now gone, which leaves b, listed again by its reactivation.
  w.world.Destroy(&c->gameObject());
  w.Frames(1);
  EXPECT_EQ(scene.renderers().size(), 1U);
  EXPECT_TRUE(scene.Contains(b));
}

TEST(RenderScene, KindListsFollowAddsAndRemoves) {
  host::RenderScene scene;
  host::test::TestWorld w;
  w.world.SetService<host::RenderScene>(&scene);
  auto* m1 = w.Make<MeshRenderer>("M1");
  auto* l1 = w.Make<host::LineRenderer>("L1");
  auto* m2 = w.Make<MeshRenderer>("M2");
  auto* m3 = w.Make<MeshRenderer>("M3");
  auto* l2 = w.Make<host::LineRenderer>("L2");
  // Takes the list by value, so sorting does not reorder the scene's own. Removal does not keep
  // the order, so the comparisons must not depend on it.
  auto sorted = [](auto v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  using Meshes = std::vector<MeshRenderer*>;
  using Lines = std::vector<host::LineRenderer*>;
  EXPECT_EQ(sorted(scene.meshRenderers()), sorted(Meshes{m1, m2, m3}));
  EXPECT_EQ(sorted(scene.lineRenderers()), sorted(Lines{l1, l2}));
  // Removing from the middle of each list moves the last one into the gap.
  m1->SetEnabled(false);
  // With l1 first of two, l2 moves from index 1 to index 0. The scene must then know l2 by its new
  // index, or destroying l2 below would remove the wrong entry.
  l1->SetEnabled(false);
  EXPECT_EQ(sorted(scene.meshRenderers()), sorted(Meshes{m2, m3}));
  EXPECT_EQ(scene.lineRenderers(), Lines{l2});
  // m1 comes back after the others have moved, so its old position no longer applies and it must
  // be added afresh.
  m1->SetEnabled(true);
  w.world.Destroy(&m3->gameObject());
  w.world.Destroy(&l2->gameObject());
  w.Frames(1);
  EXPECT_EQ(sorted(scene.meshRenderers()), sorted(Meshes{m1, m2}));
  EXPECT_TRUE(scene.lineRenderers().empty());
  // Going off and on again must leave one entry, not two; the total of 2 below checks the same for
  // the list of all kinds.
  m2->SetEnabled(false);
  m2->SetEnabled(true);
  EXPECT_EQ(sorted(scene.meshRenderers()), sorted(Meshes{m1, m2}));
  EXPECT_EQ(scene.renderers().size(), 2U);
}

}  // namespace
