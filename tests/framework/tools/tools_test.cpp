// FPSRequest, ScreenShotHelper's settings and TilesAutoGenerator (live clones and content JSON).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/test_world.h"
#include "framework/tools/fps_request.h"
#include "framework/tools/screen_shot_helper.h"
#include "framework/tools/tiles_auto_generator.h"
#include "framework/tools/tools_types.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/content/type_registry.h"
#include "host/render/material.h"
#include "host/render/render_types.h"

namespace {

using host::Vector3;
using host::test::Near;

// A tile with the material operation the generator calls by name.
class NamedTile : public host::Component {
 public:
  // Holds the last material passed in, so a test can check that the tile received the generator's
  // own object.
  std::shared_ptr<host::Material> got;
  void SetMaterial(const std::shared_ptr<host::Material>& m) { got = m; }
  // The generator finds SetMaterial through this registration, by its name as text. Renaming it
  // here would leave the tiles without a material and bring the warning tested further down.
  static void Describe(host::TypeBuilder<NamedTile>& t) { t.Call("SetMaterial", &NamedTile::SetMaterial); }
};

class Tools : public ::testing::Test {
 protected:
  // The types must be registered before a test loads a scene, because the JSON refers to
  // components by their registered names.
  Tools() {
    host::RegisterRenderTypes();
    Orvane::RegisterToolsTypes();
    host::Types().Register<NamedTile>("NamedTile");
  }
  host::test::TestWorld w;
  host::FolderContentSource content{"."};
  // Built from the world and the content source, so it has to be declared after both.
  host::ContentLoader loader{w.world, content};
};

TEST_F(Tools, FPSRequestSetsTheTargetAndSwitchesVSyncOffAndTheLastCreatedWins) {
  EXPECT_EQ(w.world.time().targetFrameRate, -1);
  EXPECT_EQ(w.world.time().vSyncCount, 1);
  // Creating the component is enough to apply its default of 60; no frame has to run first.
  auto* a = w.Make<Orvane::FPSRequest>("A");
  EXPECT_EQ(a->targetFPS, 60);
  EXPECT_EQ(w.world.time().targetFrameRate, 60);
  EXPECT_EQ(w.world.time().vSyncCount, 0);

  // Two in one scene: creation order decides, whatever their order in the file's hierarchy.
  auto r = loader.LoadSceneText("fps.scene.json", R"({"scene": "S", "objects": [
      {"name": "Thirty", "components": [{"type": "FPSRequest", "targetFPS": 30}]},
      {"name": "Ninety", "components": [{"type": "FPSRequest", "targetFPS": 90}]}]})");
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(w.world.time().targetFrameRate, 90);
  auto inactive = loader.LoadSceneText("later.scene.json", R"({"scene": "S", "objects": [
      {"name": "Later", "active": false, "components": [{"type": "FPSRequest", "targetFPS": 24}]}]})");
  ASSERT_TRUE(inactive);
  EXPECT_EQ(w.world.time().targetFrameRate, 90);  // not created until active
  // Activation counts as creation, so 24 now replaces the 90 set by an object that was active from
  // the start.
  inactive.value()[0]->SetActive(true);
  EXPECT_EQ(w.world.time().targetFrameRate, 24);

  // A target outside the allowed range fails the whole load instead of being clamped, and the
  // error names the field so that the content can be corrected.
  auto tooFast = loader.LoadSceneText("fast.scene.json", R"({"scene": "S", "objects": [
      {"name": "F", "components": [{"type": "FPSRequest", "targetFPS": 100000}]}]})");
  ASSERT_FALSE(tooFast);
  EXPECT_NE(tooFast.error().message.find("targetFPS"), std::string::npos);
}

TEST_F(Tools, ScreenShotHelperStoresItsSettingsWithBounds) {
  auto* h = w.Make<Orvane::ScreenShotHelper>("H");
  EXPECT_TRUE(h->screenShotConfigurations.empty());
  EXPECT_EQ(h->captureKeyCode, host::KeyCode::Backslash);
  EXPECT_TRUE(Near(h->overcanvasPositionOffset, {9999, 9999, 9999}));
  auto r = loader.LoadSceneText("helper.scene.json", R"({"scene": "S", "objects": [{"name": "H", "components": [
      {"type": "ScreenShotHelper", "captureKeyCode": 92, "screenShotConfigurations": [
        {"width": 1284, "height": 2778, "destinationFolder": "Shots/6.5"},
        {"width": 2048, "height": 2732, "destinationFolder": "Shots/iPad"}]}]}]})");
  ASSERT_TRUE(r) << r.error().message;
  auto* loaded = r.value()[0]->GetComponent<Orvane::ScreenShotHelper>();
  ASSERT_EQ(loaded->screenShotConfigurations.size(), 2u);
  EXPECT_EQ(loaded->screenShotConfigurations[1].height, 2732);
  EXPECT_EQ(loaded->screenShotConfigurations[0].destinationFolder, "Shots/6.5");
  // Cloning must carry over the list of configurations, not just the plain fields.
  auto* clone = w.world.Instantiate(*r.value()[0]);
  EXPECT_EQ(clone->GetComponent<Orvane::ScreenShotHelper>()->screenShotConfigurations[0].width, 1284);

  // The three lists hold a width above the limit, a negative width, and an entry with the unknown
  // key "folder" in place of destinationFolder. Each one must make the load fail.
  for (const char* bad :
       {R"([{"width": 99999, "height": 1, "destinationFolder": ""}])",
        R"([{"width": -1, "height": 1, "destinationFolder": ""}])", R"([{"width": 1, "height": 1, "folder": ""}])"}) {
    // The scene text stops right after the configurations key, the bad list is spliced in, and the
    // tail closes the component, the object and the scene.
    auto b =
        loader.LoadSceneText("bad.scene.json", std::string(R"({"scene": "S", "objects": [{"name": "H", "components": [
        {"type": "ScreenShotHelper", "screenShotConfigurations": )") +
                                                   bad + "}]}]}");
    EXPECT_FALSE(b) << bad;
  }
}

// Make builds the same small grid for each test, and the tests then change single fields of the
// generator. The tile, origin and holder pointers are null until it has run.
class Generator : public Tools {
 protected:
  // A 3 x 2 grid of tiles of scale 2 from an origin at (10, 0, 5) turned 90 degrees about y:
  // right is -z, forward is +x.
  Orvane::TilesAutoGenerator* Make(bool namedTile) {
    tile = w.Template("Tile");
    // The height differs from the other two sides, so a mix-up of axes in the cell size or the
    // copied scale would show.
    tile->transform().SetLocalScale({2, 0.5f, 2});
    // Without this component the tile has no operation to receive the material, which is the case
    // that leads to the warning.
    if (namedTile) tile->AddComponent<NamedTile>();
    origin = w.Make("Origin");
    origin->transform().SetPosition({10, 0, 5});
    origin->transform().SetEulerAngles({0, 90, 0});
    holder = w.Make("Tiles");
    // The holder stands away from both the world's zero and the origin, so a local position
    // written as a world one, or the reverse, gives a wrong number.
    holder->transform().SetPosition({1, 0, 1});
    auto* g = w.Make<Orvane::TilesAutoGenerator>("Generator");
    g->tilePrefab = tile;
    g->origin = &origin->transform();
    g->tilesHolder = &holder->transform();
    g->horizontalTilesCount = 3;
    g->verticalTilesCount = 2;
    g->material = std::make_shared<host::Material>();
    return g;
  }
  host::GameObject* tile = nullptr;
  host::GameObject* origin = nullptr;
  host::GameObject* holder = nullptr;
};

TEST_F(Generator, TilesSitInCellsOfTheTileScaleFromTheOriginCorner) {
  auto* g = Make(true);
  const auto made = g->Generate();
  ASSERT_EQ(made.size(), 6u);
  ASSERT_EQ(holder->transform().childCount(), 6u);
  const Vector3 right = origin->transform().right();
  const Vector3 forward = origin->transform().forward();
  EXPECT_TRUE(Near(right, {0, 0, -1}));
  // Tiles sit at cell centres, (index + 0.5) times the tile scale of 2, which gives 1, 3, 5 to the
  // right and 1, 3 forward. The first tile is at (10 + 1, 0, 5 - 1) = (11, 0, 4), the last at (10
  // + 3, 0, 5 - 5) = (13, 0, 0).
  const float rights[] = {1, 3, 5};
  const float forwards[] = {1, 3};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Tiles come row by row, with the column changing fastest: row 1, column 2 is index 1 * 3 +
      // 2 = 5.
      const host::GameObject* t = made[static_cast<std::size_t>(i * 3 + j)];
      EXPECT_EQ(&t->transform().parent()->gameObject(), holder);
      const Vector3 expected = Vector3{10, 0, 5} + right * rights[j] + forward * forwards[i];
      EXPECT_TRUE(Near(t->transform().position(), expected)) << i << "," << j;
      EXPECT_TRUE(host::test::SameRotation(t->transform().rotation(), origin->transform().rotation()));
      EXPECT_TRUE(Near(t->transform().lossyScale(), {2, 0.5f, 2}));  // world placement kept under the holder
      // Compares the shared pointers, so each tile must hold the generator's material itself and
      // not a copy.
      EXPECT_EQ(t->GetComponent<NamedTile>()->got, g->material);
    }
  }
}

TEST_F(Generator, NothingForEmptyCountsAndAWarningForATileWithoutTheMaterialOperation) {
  auto* g = Make(false);
  // Each count has to be checked on its own: -1 times -4 is 4, so a test of the product alone
  // would let that pair through.
  for (const auto& [h, v] : {std::pair{0, 2}, std::pair{3, 0}, std::pair{-1, -4}, std::pair{-2, 3}}) {
    g->horizontalTilesCount = h;
    g->verticalTilesCount = v;
    EXPECT_TRUE(g->Generate().empty());
    EXPECT_TRUE(g->BuildContent("x.json")["children"].empty());
  }
  host::test::LogCapture log;
  g->horizontalTilesCount = 2;
  g->verticalTilesCount = 2;
  EXPECT_EQ(g->Generate().size(), 4u);
  // The four tiles are still made, and the missing operation is reported once per run rather than
  // once per tile.
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "tools.tile_material"), 1u);
  // A missing reference ends the run with a warning and no tiles, unlike the empty counts above,
  // which are a valid way to ask for nothing.
  g->origin = nullptr;
  EXPECT_TRUE(g->Generate().empty());
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "tools.tiles_missing"), 1u);

  // The product of these counts, 10,000,000,000, does not fit in a 32-bit int. The loader refuses
  // them, so Generate never gets to see them.
  auto big = loader.LoadSceneText("big.scene.json", R"({"scene": "S", "objects": [{"name": "G", "components": [
      {"type": "TilesAutoGenerator", "horizontalTilesCount": 100000, "verticalTilesCount": 100000}]}]})");
  EXPECT_FALSE(big);
}

TEST_F(Generator, ContentIsTheLevelFilesCellFormLocalToTheHolder) {
  auto* g = Make(true);
  // The path is only copied into each child as its instance; this test does not open the file.
  const nlohmann::json node = g->BuildContent("game/levels/cells/stamp_cell_red.prefab.json");
  EXPECT_EQ(node["name"], "Tiles");
  ASSERT_EQ(node["children"].size(), 6u);
  const nlohmann::json& first = node["children"][0];
  EXPECT_EQ(first["instance"], "game/levels/cells/stamp_cell_red.prefab.json");
  EXPECT_EQ(first["name"], "Tile 0000");
  // The name holds two digits of row and two of column: index 5 is row 01, column 02.
  EXPECT_EQ(node["children"][5]["name"], "Tile 0102");
  // World (11, 0, 4) under the holder at (1, 0, 1).
  EXPECT_EQ(first["position"], nlohmann::json::parse("[10.0, 0.0, 3.0]"));
  // The holder is neither turned nor scaled, so local rotation and scale equal the world values;
  // only the position changes.
  EXPECT_EQ(first["rotation"], nlohmann::json::parse("[0.0, 90.0, 0.0]"));
  EXPECT_EQ(first["scale"], nlohmann::json::parse("[2.0, 0.5, 2.0]"));
  for (const auto& c : node["children"]) EXPECT_EQ(c.size(), 5u);  // instance, name, position, rotation, scale

  // The JSON loads as content, and puts the tiles where Generate does.
  const auto live = g->Generate();
  // The wrapping object stands at (1, 0, 1) like the live holder, so the children's local
  // positions lead back to the same world positions.
  nlohmann::json scene = {
      {"scene", "S"},
      {"objects", {{{"name", "Tiles"}, {"position", {1, 0, 1}}, {"children", nlohmann::json::array()}}}}};
  // Each child is taken by value, so erasing a key leaves node as it was. Without instance the
  // loader builds plain objects from the name and transform, and the prefab is not needed.
  for (auto c : node["children"]) {
    c.erase("instance");
    scene["objects"][0]["children"].push_back(c);
  }
  auto r = loader.LoadSceneText("tiles.scene.json", scene.dump());
  ASSERT_TRUE(r) << r.error().message;
  const host::Transform& loaded = r.value()[0]->transform();
  ASSERT_EQ(loaded.childCount(), live.size());
  // Pairing by index also checks that the content lists the tiles in the order in which Generate
  // returns them.
  for (std::size_t i = 0; i < live.size(); ++i) {
    EXPECT_TRUE(Near(loaded.GetChild(i)->position(), live[i]->transform().position(), 1e-3f)) << i;
  }
}

}  // namespace
