// Meshes, textures and lines without a GL context: primitive shapes and their winding, user mesh
// edits, loading meshes, materials and PNG textures from content, and line strips.
#include "host/render/mesh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/test_world.h"
#include "host/content/content_loader.h"
#include "host/render/line_renderer.h"
#include "host/render/material.h"
#include "host/render/png.h"
#include "host/render/render_types.h"
#include "host/render/texture.h"

namespace {

// Registered before any test touches the types, so base-class fields are known.
const bool kTypesRegistered = (host::RegisterRenderTypes(), true);

using host::Mesh;
using host::PrimitiveType;
using host::Vector3;
using host::test::Near;

// Every triangle's clockwise face normal agrees with its vertices' normals, so front faces are
// the outside ones.
void ExpectOutwardClockwise(const Mesh& m, const char* what) {
  // The helper needs a normal for every vertex that the triangles use, since normals are looked up
  // with the same indices as positions.
  const auto tri = m.triangles();
  ASSERT_FALSE(tri.empty()) << what;
  for (std::size_t t = 0; t < tri.size(); t += 3) {
    const Vector3& a = m.vertices()[tri[t]];
    const Vector3& b = m.vertices()[tri[t + 1]];
    const Vector3& c = m.vertices()[tri[t + 2]];
    // For a = (0,0,0), b = (0,1,0), c = (1,1,0) this is (0,1,0) x (1,1,0) = (0,0,-1): clockwise
    // order as seen from -z gives a face pointing to -z.
    const Vector3 face = Vector3::Cross(b - a, c - a);
    // A triangle without area has no direction. Its dot product would be about zero and fail the
    // strict check below.
    if (face.SqrMagnitude() < 1e-12f) continue;  // pole triangles of the sphere
    // The sum is not normalized because only the sign of the dot product matters.
    const Vector3 n = m.normals()[tri[t]] + m.normals()[tri[t + 1]] + m.normals()[tri[t + 2]];
    // A failed ASSERT leaves this helper but not the test that called it, so the calling test goes
    // on with its next check.
    ASSERT_GT(Vector3::Dot(face, n), 0.0f) << what << " triangle " << t / 3;
  }
}

TEST(RenderMesh, PrimitivesFaceOutwardWithUnitBounds) {
  struct Case {
    PrimitiveType type;
    const char* name;
    Vector3 size;
  };
  // The size is the full extent, so the round shapes have a diameter of 1. The plane has no height
  // in y and the quad no depth in z.
  const Case cases[] = {{PrimitiveType::Box, "box", {1, 1, 1}},
                        {PrimitiveType::Plane, "plane", {1, 0, 1}},
                        {PrimitiveType::Quad, "quad", {1, 1, 0}},
                        {PrimitiveType::Cylinder, "cylinder", {1, 1, 1}},
                        {PrimitiveType::Sphere, "sphere", {1, 1, 1}}};
  for (const Case& c : cases) {
    auto m = Mesh::CreatePrimitive(c.type);
    ExpectOutwardClockwise(*m, c.name);
    EXPECT_TRUE(Near(m->bounds().size(), c.size, 1e-4f)) << c.name;
    EXPECT_TRUE(Near(m->bounds().center, Vector3::Zero(), 1e-4f)) << c.name;
    // One normal and one uv per vertex, as the arrays share the triangle indices.
    EXPECT_EQ(m->normals().size(), m->vertices().size()) << c.name;
    EXPECT_EQ(m->uv().size(), m->vertices().size()) << c.name;
  }
  // The plane faces up, the quad faces a camera looking down +z.
  EXPECT_TRUE(Near(Mesh::CreatePlane()->normals()[0], Vector3::Up()));
  EXPECT_TRUE(Near(Mesh::CreateQuad()->normals()[0], Vector3::Back()));
  // The last argument divides each side: 4 x 4 cells of two triangles, with three indices each,
  // make 96 indices.
  EXPECT_EQ(Mesh::CreatePlane(2, 2, 4)->triangles().size(), 4U * 4U * 6U);
}

TEST(RenderMesh, UserMeshEditsAndRefusals) {
  // Created first so that it catches the errors from the refused index lists, which are counted
  // below.
  host::test::LogCapture log;
  Mesh m;
  m.name = "loft";
  m.MarkDynamic();
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  // Taken after SetVertices, so the rise checked below comes from SetTriangles alone.
  const auto v0 = m.version();
  // Both triangles use the corners 0 and 2, the diagonal of the quad, and both run clockwise as
  // seen from -z.
  EXPECT_TRUE(m.SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3}, 0));
  EXPECT_GT(m.version(), v0) << "a change must reach the GPU copy";
  // The uvs are given with three components; the third, 7, is dropped, and uv()[2] reads as (1,
  // 1).
  m.SetUVs(0, std::vector<Vector3>{{0, 0, 7}, {0, 1, 7}, {1, 1, 7}, {1, 0, 7}});
  EXPECT_EQ(m.uv()[2], host::Vector2(1, 1));
  // Normals are computed from positions and winding, so vertices and triangles have to be in place
  // first.
  m.RecalculateNormals();
  m.RecalculateBounds();
  EXPECT_TRUE(Near(m.normals()[0], Vector3::Back()));
  EXPECT_TRUE(Near(m.bounds().max(), {1, 1, 0}));
  ExpectOutwardClockwise(m, "user quad");

  // Bad index lists are refused and leave the mesh as it was.
  EXPECT_FALSE(m.SetTriangles(std::vector<int>{0, 1, 9}, 0));
  EXPECT_FALSE(m.SetTriangles(std::vector<int>{0, 1}, 0));
  EXPECT_FALSE(m.SetTriangles(std::vector<int>{0, -1, 2}, 0));
  EXPECT_EQ(m.GetTriangles(0).size(), 6U);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "render.mesh_triangles"), 3U);
  EXPECT_TRUE(m.GetTriangles(5).empty());
  // A second submesh for a second material slot.
  EXPECT_TRUE(m.SetTriangles(std::vector<int>{0, 2, 3}, 1));
  EXPECT_EQ(m.subMeshCount(), 2);
  m.Clear();
  EXPECT_EQ(m.vertexCount(), 0);
  EXPECT_EQ(m.subMeshCount(), 0);
}

TEST(RenderPng, EncodeAndDecodeKeepRowZeroAtTheBottom) {
  // 2x2: bottom row red, green; top row blue, white.
  const std::vector<std::uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  auto png = host::EncodePng(2, 2, px);
  ASSERT_TRUE(png.ok());
  auto tex = host::Texture::DecodePng(png.value().data(), png.value().size());
  ASSERT_TRUE(tex.ok()) << tex.error().message;
  EXPECT_EQ(tex.value()->pixels(), px);
  // Column 0 of row 1 starts at byte (1 * 2 + 0) * 4 = 8, the blue pixel. If the rows were flipped
  // on the way, this would read red.
  EXPECT_EQ(tex.value()->GetPixel(0, 1), host::Color32(0, 0, 255));
  // 3 x 2 pixels of four bytes need 24 bytes, but px has 16, so the encoder must refuse rather
  // than read past the end.
  EXPECT_FALSE(host::EncodePng(3, 2, px).ok());
  // Four bytes are fewer than the signature that opens a PNG file.
  const std::uint8_t junk[] = {1, 2, 3, 4};
  EXPECT_FALSE(host::Texture::DecodePng(junk, sizeof junk).ok());
}

// Gives each test a world and a temporary content folder holding one 4 x 4 PNG. The tests add
// their own JSON files and point a loader at the folder.
class RenderContent : public ::testing::Test {
 protected:
  void SetUp() override {
    host::RegisterRenderTypes();
    // The process id keeps test processes that run at the same time out of each other's folders.
    // Tests within one process reuse the path, so TearDown has to empty it.
    root = std::filesystem::temp_directory_path() / ("render_content_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "t");
    const std::vector<std::uint8_t> px(4 * 4 * 4, 200);
    auto png = host::EncodePng(4, 4, px);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a loader opens it. Binary mode keeps the bytes unchanged.
    std::ofstream(root / "t/a.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.value().data()), static_cast<std::streamsize>(png.value().size()));
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  // The path is relative to root. A stream does not create folders, so only root itself and "t"
  // can be written to.
  void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

  std::filesystem::path root;
  host::test::TestWorld w;
};

TEST_F(RenderContent, MaterialWithTextureAndMeshesLoad) {
  Write("t/a.json", R"({"asset": "Texture", "file": "t/a.png", "filter": "Nearest", "wrap": "Clamp"})");
  // The material names the texture's JSON file, which in turn names the PNG, so loading m.json has
  // to follow two references.
  Write("m.json", R"({"asset": "Material", "baseColor": "#FF000080", "baseMap": "t/a.json",
                      "baseMapOffset": [0.5, 0], "baseMapScale": [4, 4], "transparent": true})");
  Write("box.json", R"({"asset": "Mesh", "primitive": "Box"})");
  Write("tri.json", R"({"asset": "Mesh", "vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,2]})");
  host::FolderContentSource folder(root);
  host::ContentLoader loader(w.world, folder);
  auto m = loader.Load<host::Material>("m.json");
  ASSERT_TRUE(m.ok()) << m.error().message;
  ASSERT_NE(m.value()->baseMap, nullptr);
  EXPECT_EQ(m.value()->baseMap->width(), 4);
  EXPECT_EQ(m.value()->baseMap->filter, host::TextureFilter::Nearest);
  EXPECT_EQ(m.value()->GetTextureOffset("_BaseMap"), host::Vector2(0.5f, 0));
  EXPECT_TRUE(m.value()->transparent);
  auto box = loader.Load<Mesh>("box.json");
  ASSERT_TRUE(box.ok()) << box.error().message;
  // Six faces with four corners each: corners are not shared between faces, so each face can have
  // its own normals.
  EXPECT_EQ(box.value()->vertexCount(), 24);
  auto tri = loader.Load<Mesh>("tri.json");
  ASSERT_TRUE(tri.ok()) << tri.error().message;
  // Here (0,1,0) x (1,0,0) = (0,0,-1), which is Back.
  EXPECT_TRUE(Near(tri.value()->normals()[0], Vector3::Back())) << "normals are computed when absent";
}

TEST_F(RenderContent, BadFilesNameTheField) {
  struct Case {
    const char* text;
    const char* field;
  };
  // The texture cases are a missing file, a path that climbs out of the folder, an absolute path
  // and no file at all. The mesh cases are index 3 with one vertex, an incomplete triangle, two
  // normals for one vertex, a primitive mixed with vertices, and an unknown primitive.
  const Case cases[] = {
      {R"({"asset": "Texture", "file": "t/missing.png"})", "field 'file'"},
      {R"({"asset": "Texture", "file": "../outside.png"})", "field 'file'"},
      {R"({"asset": "Texture", "file": "/etc/passwd"})", "field 'file'"},
      {R"({"asset": "Texture"})", "field 'file'"},
      {R"({"asset": "Mesh", "vertices": [[0,0,0]], "triangles": [0,0,3]})", "field 'triangles'"},
      {R"({"asset": "Mesh", "vertices": [[0,0,0]], "triangles": [0,0]})", "field 'triangles'"},
      {R"({"asset": "Mesh", "vertices": [[0,0,0]], "normals": [[0,1,0],[0,1,0]]})", "field 'normals'"},
      {R"({"asset": "Mesh", "primitive": "Box", "vertices": [[0,0,0]]})", "field 'primitive'"},
      {R"({"asset": "Mesh", "primitive": "Torus"})", "primitive"},
  };
  int i = 0;
  for (const Case& c : cases) {
    // A separate name per case ties the file name in the message to this case and not to an
    // earlier one.
    const std::string name = "bad" + std::to_string(i++) + ".json";
    Write(name, c.text);
    host::FolderContentSource folder(root);
    host::ContentLoader loader(w.world, folder);
    auto r = loader.LoadAsset(name);
    ASSERT_FALSE(r.ok()) << c.text;
    // The message must lead to both the file and the field, since a content author sees nothing
    // else of the failure.
    EXPECT_NE(r.error().message.find(name), std::string::npos) << r.error().message;
    EXPECT_NE(r.error().message.find(c.field), std::string::npos) << r.error().message;
  }
}

TEST(RenderLine, StripFacesTheViewerWithWidthAndTexture) {
  host::test::TestWorld w;
  auto* line = w.Make<host::LineRenderer>("Line");
  // The segments are 1 and 2 units long, uneven on purpose: u by distance puts the middle point at
  // 1/3, while u by point index would give 1/2.
  line->SetPositions({{0, 0, 0}, {0, 0, 1}, {0, 0, 3}});
  line->startWidth = 0.2f;
  line->endWidth = 0.6f;
  std::vector<host::LineVertex> v;
  std::vector<std::uint32_t> idx;
  // Seen from above, the strip spreads along x.
  line->BuildStrip({0, 10, 1}, v, idx);
  // Each point gives a left and right pair, so point i owns v[2i] and v[2i + 1]. Three points make
  // 6 vertices, and two segments of two triangles make 12 indices.
  ASSERT_EQ(v.size(), 6U);
  EXPECT_EQ(idx.size(), 12U);
  EXPECT_NEAR(Vector3::Distance(v[0].position, v[1].position), 0.2f, 1e-5f);
  EXPECT_NEAR(Vector3::Distance(v[4].position, v[5].position), 0.6f, 1e-5f);
  // The distance in x equals the whole width, so no part of the strip's spread goes into y or z.
  EXPECT_NEAR(std::abs(v[0].position.x - v[1].position.x), 0.2f, 1e-5f);
  // Stretched: u runs 0..1 by distance; tiled: one repeat per world unit.
  EXPECT_FLOAT_EQ(v[2].uv.x, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(v[5].uv.x, 1.0f);
  line->textureMode = host::LineTextureMode::Tile;
  // Emptied before each build so that the counts and indices checked next describe a single strip.
  v.clear();
  idx.clear();
  line->BuildStrip({0, 10, 1}, v, idx);
  // The strip is 3 units long, so tiling ends at u = 3 where stretching ended at 1.
  EXPECT_FLOAT_EQ(v[5].uv.x, 3.0f);
  // Looped: the closing segment adds a point.
  line->loop = true;
  v.clear();
  idx.clear();
  line->BuildStrip({0, 10, 1}, v, idx);
  // Three points plus the closing one make four pairs.
  EXPECT_EQ(v.size(), 8U);
  // Local points follow the transform.
  line->loop = false;
  line->useWorldSpace = false;
  line->transform().SetPosition({5, 0, 0});
  v.clear();
  idx.clear();
  // The viewer moves along to x = 5 to stay above the line. The pair's midpoint is the line point
  // itself, so local x = 0 must appear at 5.
  line->BuildStrip({5, 10, 1}, v, idx);
  EXPECT_NEAR((v[0].position.x + v[1].position.x) * 0.5f, 5.0f, 1e-5f);
}

// A strip aligned with its object's z axis keeps one face whatever the viewer: turned 90 degrees
// about x it lies flat on the ground (the guide line), never standing up towards the camera.
TEST_F(RenderContent, StripAlignedWithTheTransformLiesFlatForEveryViewer) {
  Write("flat.prefab.json", R"({"prefab": {"name": "Guide", "rotation": [90, 0, 0],
      "components": [{"type": "LineRenderer", "alignment": "TransformZ", "startWidth": 0.35, "endWidth": 0.35,
                      "positions": [[3, 0.01, 4], [10, 0.01, -5]]}]}})");
  host::FolderContentSource folder(root);
  host::ContentLoader loader(w.world, folder);
  auto prefab = loader.LoadPrefab("flat.prefab.json");
  ASSERT_TRUE(prefab.ok()) << prefab.error().message;
  host::GameObject* guide = w.world.Instantiate(*prefab.value());
  auto* line = guide->GetComponent<host::LineRenderer>();
  ASSERT_NE(line, nullptr);
  // Confirms that the name in the JSON was applied; otherwise the loop below would test another
  // alignment.
  ASSERT_EQ(line->alignment, host::LineAlignment::TransformZ);
  const Vector3 along = (Vector3{10, 0.01f, -5} - Vector3{3, 0.01f, 4}).Normalized();
  // One viewer is well above the ground, one is low at the side and one is high up; the low one
  // would tilt a strip that faces its viewer.
  for (const Vector3& viewer : {Vector3{3, 15, -7}, Vector3{20, 0.5f, 0}, Vector3{6.5f, 30, -0.5f}}) {
    std::vector<host::LineVertex> v;
    std::vector<std::uint32_t> idx;
    line->BuildStrip(viewer, v, idx);
    ASSERT_EQ(v.size(), 4U);
    // An equal height for all four vertices is what lying flat means here; the points themselves
    // are at y = 0.01.
    for (const host::LineVertex& p : v) EXPECT_NEAR(p.position.y, 0.01f, 1e-5f);
    const Vector3 across = v[1].position - v[0].position;
    EXPECT_NEAR(across.Magnitude(), 0.35f, 1e-5f);
    // A zero dot product shows that the width runs square to the line, so the strip is not skewed.
    EXPECT_NEAR(Vector3::Dot(across, along), 0.0f, 1e-5f);
  }
  // Facing the viewer instead, a low viewer at the side stands the strip up.
  line->alignment = host::LineAlignment::View;
  std::vector<host::LineVertex> v;
  std::vector<std::uint32_t> idx;
  line->BuildStrip({20, 0.5f, 0}, v, idx);
  // A rise above 0.1 out of a width of 0.35 is enough to prove that alignment makes the
  // difference.
  EXPECT_GT(std::abs(v[1].position.y - v[0].position.y), 0.1f);
}

TEST(RenderLine, PositionEditsAndOutOfRangeIndices) {
  host::test::TestWorld w;
  host::test::LogCapture log;
  auto* line = w.Make<host::LineRenderer>("Line");
  EXPECT_EQ(line->positionCount(), 2);
  line->SetPositionCount(4);
  // The two starting points end at Forward, so both added points lie there as well.
  EXPECT_TRUE(Near(line->GetPosition(3), Vector3::Forward())) << "grows with copies of the last point";
  line->SetPosition(2, {1, 2, 3});
  // Four points allow indices 0 to 3. The writes to 4 and -1 and the read of 7 each log an error,
  // which makes three; writing past the end does not grow the line.
  line->SetPosition(4, {9, 9, 9});
  line->SetPosition(-1, {9, 9, 9});
  EXPECT_TRUE(Near(line->GetPosition(2), {1, 2, 3}));
  EXPECT_TRUE(Near(line->GetPosition(7), Vector3::Zero()));
  EXPECT_EQ(log.Count(host::LogLevel::Error, "render.line_index"), 3U);
  EXPECT_EQ(line->positionCount(), 4);
  // One point has no segment, so BuildStrip must add neither vertices nor indices.
  line->SetPositionCount(1);
  std::vector<host::LineVertex> v;
  std::vector<std::uint32_t> idx;
  line->BuildStrip({0, 10, 0}, v, idx);
  EXPECT_TRUE(v.empty() && idx.empty()) << "one point draws nothing";
}

}  // namespace
