/*
 * Checks that glTF models load into meshes, materials and textures with the same results from the
 * binary and the text form. Fixture builds one small model in memory as a JSON tree and a byte
 * buffer, and Glb() and Gltf() pack those two members into a file each time they are called, so a
 * test damages a model by editing the members first. GltfContent writes the bytes to a temporary
 * folder, from which a ContentLoader reads them back through a FolderContentSource.
 * ExpectFixtureRead holds the values both forms must give; the later tests cover references from
 * prefabs, broken files and the size limit.
 */
#include "host/render/gltf_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "common/test_world.h"
#include "host/content/content_loader.h"
#include "host/render/material.h"
#include "host/render/mesh.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/render/png.h"
#include "host/render/texture.h"

namespace {

using host::Mesh;
using host::Vector3;
using nlohmann::json;

// Turns each three bytes into four characters, then pads the rest with '='. The fixture's 124
// bytes make 41 whole groups and one byte over, so the text is 168 characters long and ends in
// "==".
std::string Base64(const std::string& in) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    // The cast to uint8_t comes first because char may be signed: a byte of 0x80 or more would
    // otherwise widen with its high bits set and index past the alphabet.
    const unsigned v = (unsigned(std::uint8_t(in[i])) << 16) | (unsigned(std::uint8_t(in[i + 1])) << 8) |
                       unsigned(std::uint8_t(in[i + 2]));
    out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], k[v & 63]};
  }
  // Here `i` is at the first byte not yet encoded, so none, one or two bytes remain; with none,
  // neither branch runs.
  if (i + 1 == in.size()) {
    const unsigned v = unsigned(std::uint8_t(in[i])) << 16;
    out += {k[v >> 18], k[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == in.size()) {
    const unsigned v = (unsigned(std::uint8_t(in[i])) << 16) | (unsigned(std::uint8_t(in[i + 1])) << 8);
    out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], '='};
  }
  return out;
}

// Appends the values as they lie in memory, so the result is in glTF's little-endian order only on
// a little-endian host. The padding keeps the next block on a four-byte boundary, as float
// accessors need.
template <class T>
void Put(std::string& bin, std::initializer_list<T> values) {
  for (T v : values) bin.append(reinterpret_cast<const char*>(&v), sizeof v);
  while (bin.size() % 4 != 0) bin.push_back('\0');
}

// A small model of our own: two materials (a red one and one with a 2x2 picture), two meshes, and
// node "B" (scale 2) under node "A" (moved 1 along x).
struct Fixture {
  json j;
  std::string bin;
  std::string png;

  // Describes the bytes [from, to) of buffer 0 and returns the new view's index. Callers pass the
  // size after Put, so the length includes padding: the triangle's three index bytes get a view of
  // four.
  int View(std::size_t from, std::size_t to) {
    j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", from}, {"byteLength", to - from}});
    return int(j["bufferViews"].size()) - 1;
  }
  int Accessor(int view, int componentType, std::size_t count, const char* type) {
    j["accessors"].push_back(
        {{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}});
    return int(j["accessors"].size()) - 1;
  }

  Fixture() {
    // Picture rows top first in the file: red, green on top; blue, white below.
    const std::vector<std::uint8_t> rgba = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    // The array starts with the bottom row (blue, white) and ends with red, green, so EncodePng is
    // handed its rows bottom first.
    auto encoded = host::EncodePng(2, 2, rgba);
    png.assign(encoded.value().begin(), encoded.value().end());

    // This assignment replaces the whole tree, so it has to come before the first View or Accessor
    // call, which append to it.
    j = {{"asset", {{"version", "2.0"}}}, {"scene", 0}, {"scenes", {{{"nodes", {0}}}}}};
    j["nodes"] = {{{"name", "A"}, {"mesh", 0}, {"translation", {1, 0, 0}}, {"children", {1}}},
                  {{"name", "B"}, {"mesh", 1}, {"scale", {2, 2, 2}}}};
    std::size_t at = bin.size();
    Put<float>(bin, {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1});  // a quad at glTF z = 1
    // `at` is taken before Put and the size after it, so the pair brackets just this block. The
    // componentType has to agree with the type given to Put, and the count is in elements: 12
    // floats are 4 VEC3.
    const int quadPos = Accessor(View(at, bin.size()), 5126, 4, "VEC3");
    at = bin.size();
    Put<std::uint16_t>(bin, {0, 1, 2, 0, 2, 3});
    const int quadIdx = Accessor(View(at, bin.size()), 5123, 6, "SCALAR");
    at = bin.size();
    Put<float>(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    const int triPos = Accessor(View(at, bin.size()), 5126, 3, "VEC3");
    at = bin.size();
    Put<float>(bin, {0, 0, 1, 0, 0, 1});
    const int triUv = Accessor(View(at, bin.size()), 5126, 3, "VEC2");
    at = bin.size();
    Put<std::uint8_t>(bin, {0, 1, 2});
    const int triIdx = Accessor(View(at, bin.size()), 5121, 3, "SCALAR");
    j["meshes"] = {
        {{"name", "Quad"},
         {"primitives", {{{"attributes", {{"POSITION", quadPos}}}, {"indices", quadIdx}, {"material", 0}}}}},
        {{"name", "Tri"},
         {"primitives",
          {{{"attributes", {{"POSITION", triPos}, {"TEXCOORD_0", triUv}}}, {"indices", triIdx}, {"material", 1}}}}}};
    j["materials"] = {{{"name", "Red"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}},
                      {{"name", "Pictured"},
                       {"doubleSided", true},
                       {"extensions", {{"KHR_materials_unlit", json::object()}}},
                       {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
    j["samplers"] = {{{"magFilter", 9728}, {"minFilter", 9728}, {"wrapS", 33071}, {"wrapT", 33071}}};
    // Source 0 is an entry of "images", which only Glb() and Gltf() add, along with "buffers"; `j`
    // alone is not a complete model.
    j["textures"] = {{{"source", 0}, {"sampler", 0}}};
  }

  // The binary form: the picture goes into the buffer too.
  std::string Glb() {
    // Works on copies, so the fixture can still produce the text form afterwards.
    json g = j;
    std::string b = bin;
    const std::size_t at = b.size();
    b += png;
    while (b.size() % 4 != 0) b.push_back('\0');
    // The length is the picture's own size, without the padding added after it.
    g["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", png.size()}});
    g["images"] = {{{"bufferView", int(g["bufferViews"].size()) - 1}, {"mimeType", "image/png"}}};
    g["buffers"] = {{{"byteLength", b.size()}}};
    // Both chunks are padded before their sizes are written below. The JSON is filled with spaces,
    // which a parser skips, where zero bytes would be a syntax error.
    std::string text = g.dump();
    while (text.size() % 4 != 0) text.push_back(' ');
    std::string out;
    auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    u32(0x46546C67);
    u32(2);
    // The total counts the 12-byte header and, for each of the two chunks, 8 bytes of length and
    // type before its data.
    u32(std::uint32_t(12 + 8 + text.size() + 8 + b.size()));
    u32(std::uint32_t(text.size()));
    u32(0x4E4F534A);
    out += text;
    u32(std::uint32_t(b.size()));
    u32(0x004E4942);
    out += b;
    return out;
  }
  // The text form: the buffer as base64 data, the picture as a file beside it.
  std::string Gltf(const std::string& imageUri = "pic.png") const {
    json g = j;
    g["buffers"] = {{{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + Base64(bin)}}};
    g["images"] = {{{"uri", imageUri}}};
    return g.dump();
  }
};

class GltfContent : public ::testing::Test {
 protected:
  host::test::TestWorld w;
  host::test::TempFolder root{"gltf-test"};
  void Write(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories((root / name).parent_path());
    // The stream is a temporary, so it is closed and flushed at the end of the statement, before a
    // loader opens the file. Binary mode keeps newline bytes in the model from being translated.
    std::ofstream(root / name, std::ios::binary) << bytes;
  }
};

// A failed ASSERT returns from this function only, so the caller still goes on to the other file;
// the trace tells which one failed.
void ExpectFixtureRead(host::ContentLoader& loader, const std::string& file) {
  SCOPED_TRACE(file);
  auto scene = loader.Load<Mesh>(file);
  ASSERT_TRUE(scene) << scene.error().message;
  const Mesh& s = *scene.value();
  ASSERT_EQ(s.subMeshCount(), 2) << "one submesh per material";
  EXPECT_EQ(s.GetTriangles(0).size(), 6U);
  EXPECT_EQ(s.GetTriangles(1).size(), 3U);
  // Node A moves by x 1 and glTF's z is mirrored; node B also scales by 2.
  EXPECT_EQ(s.vertices()[0], Vector3(1, 0, -1));
  EXPECT_EQ(s.vertices()[2], Vector3(2, 1, -1));
  // The quad's four vertices come first, so index 5 is the triangle's second: (1, 0, 0) scaled by
  // 2, then moved by 1, gives x = 3.
  EXPECT_EQ(s.vertices()[5], Vector3(3, 0, 0));
  EXPECT_EQ(s.vertices()[6], Vector3(1, 2, 0));
  // Faces wind clockwise seen from the front after the mirror: the quad faces the viewer at -z.
  EXPECT_LT(s.normals()[0].z, -0.99f);

  auto tri = loader.Load<Mesh>(file + "#mesh/Tri");
  ASSERT_TRUE(tri) << tri.error().message;
  EXPECT_EQ(tri.value()->vertices()[1], Vector3(1, 0, 0)) << "a mesh by itself keeps no node transform";
  EXPECT_FLOAT_EQ(tri.value()->uv()[0].y, 1.0f) << "v runs up from the picture's bottom row";
  EXPECT_FLOAT_EQ(tri.value()->uv()[2].y, 0.0f);
  // Compares pointers: the name and the index must lead to the same loaded object, not to two
  // equal ones.
  EXPECT_EQ(loader.Load<Mesh>(file + "#mesh/1").value(), tri.value());

  auto red = loader.Load<host::Material>(file + "#material/Red");
  ASSERT_TRUE(red) << red.error().message;
  EXPECT_EQ(red.value()->baseColor, host::Color(1, 0, 0, 1));
  EXPECT_TRUE(red.value()->lit);
  EXPECT_EQ(red.value()->baseMap, nullptr);
  auto pic = loader.Load<host::Material>(file + "#material/1");
  ASSERT_TRUE(pic) << pic.error().message;
  EXPECT_FALSE(pic.value()->lit);
  EXPECT_TRUE(pic.value()->doubleSided);
  const auto& t = pic.value()->baseMap;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), 2);
  EXPECT_EQ(t->wrap, host::TextureWrap::Clamp);
  EXPECT_EQ(t->filter, host::TextureFilter::Nearest);
  EXPECT_FALSE(t->mipmaps);
  EXPECT_EQ(t->GetPixel(0, 1).r, 255) << "the picture's top row is row 1";
  EXPECT_EQ(t->GetPixel(1, 1).g, 255);
  EXPECT_EQ(t->GetPixel(0, 0).b, 255);
}

TEST_F(GltfContent, BinaryAndTextFilesGiveMeshesMaterialsAndPictures) {
  Fixture f;
  Write("props/m.glb", f.Glb());
  Write("props/m.gltf", f.Gltf());
  // The text form names the picture as "pic.png", which is resolved from the model's folder, so it
  // has to lie in props/.
  Write("props/pic.png", f.png);
  host::FolderContentSource folder(root.path());
  host::ContentLoader loader(w.world, folder);
  ExpectFixtureRead(loader, "props/m.glb");
  ExpectFixtureRead(loader, "props/m.gltf");
}

TEST_F(GltfContent, PrefabsDrawTheFilesMeshesWithItsMaterials) {
  Fixture f;
  Write("m.glb", f.Glb());
  // One material is referenced by index and the other by name, in submesh order.
  Write("thing.prefab.json", R"({"prefab": {"name": "Thing", "components": [
      {"type": "MeshFilter", "mesh": "m.glb"},
      {"type": "MeshRenderer", "sharedMaterials": ["m.glb#material/0", "m.glb#material/Pictured"]}]}})");
  Write("bad.prefab.json", R"({"prefab": {"name": "Bad", "components": [
      {"type": "MeshFilter", "mesh": "m.glb#mesh/Nothing"}]}})");
  host::FolderContentSource folder(root.path());
  host::ContentLoader loader(w.world, folder);
  auto prefab = loader.LoadPrefab("thing.prefab.json");
  ASSERT_TRUE(prefab) << prefab.error().message;
  auto* filter = prefab.value()->GetComponent<host::MeshFilter>();
  auto* renderer = prefab.value()->GetComponent<host::MeshRenderer>();
  ASSERT_TRUE(filter && renderer);
  EXPECT_EQ(filter->mesh->subMeshCount(), 2);
  ASSERT_EQ(renderer->sharedMaterials().size(), 2U);
  EXPECT_EQ(renderer->sharedMaterials()[1]->name, "Pictured");
  // The path keeps the reference as the prefab wrote it, by index, though this material also has a
  // name.
  EXPECT_EQ(renderer->sharedMaterials()[0]->contentPath(), "m.glb#material/0");

  auto bad = loader.LoadPrefab("bad.prefab.json");
  ASSERT_FALSE(bad);
  // The error has to name the prefab holding the bad reference as well as the mesh that was not
  // found.
  EXPECT_NE(bad.error().message.find("bad.prefab.json"), std::string::npos) << bad.error().message;
  EXPECT_NE(bad.error().message.find("no mesh \"Nothing\""), std::string::npos) << bad.error().message;
}

// Each bad file fails alone, with a message that names it and says what is wrong.
TEST_F(GltfContent, BadFilesAreContentErrorsNamingTheFile) {
  // `make` damages a fresh fixture and returns the file's text; `says` is a fragment the error
  // message must contain.
  struct Case {
    const char* what;
    std::function<std::string(Fixture&)> make;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"missing buffer",
       [](Fixture& f) {
         json g = json::parse(f.Gltf());
         // Edited after Gltf() rather than in `f.j`, because "buffers" is only created there.
         g["buffers"][0]["uri"] = "gone.bin";
         return g.dump();
       },
       "gone.bin"},
      {"accessor past its view",
       [](Fixture& f) {
         // Accessor 0 is the quad's positions: 400 elements of 12 bytes need 4800, and its view
         // has 48.
         f.j["accessors"][0]["count"] = 400;
         return f.Gltf();
       },
       "400 elements need"},
      {"view past its buffer",
       [](Fixture& f) {
         f.j["bufferViews"][0]["byteLength"] = 4000;
         return f.Gltf();
       },
       "runs past its buffer"},
      {"index past the vertices",
       [](Fixture& f) {
         // The four positions take 4 * 12 = 48 bytes, so byte 48 is the low byte of the first
         // 16-bit index, turning 0 into 9.
         f.bin[48] = 9;  // the quad's first index
         return f.Gltf();
       },
       "index 9 is past the 4 vertices"},
      {"huge count",
       [](Fixture& f) {
         // The largest 32-bit value: doubled for two-byte indices it would wrap in 32-bit
         // arithmetic, so the message must show the count unchanged.
         f.j["accessors"][1]["count"] = 4294967295U;
         return f.Gltf();
       },
       "count 4294967295"},
      {"not triangles",
       [](Fixture& f) {
         f.j["meshes"][0]["primitives"][0]["mode"] = 1;
         return f.Gltf();
       },
       "only triangle lists"},
      {"node cycle",
       [](Fixture& f) {
         // B now lists its parent A as a child, so a walk without a check would never end.
         f.j["nodes"][1]["children"] = {0};
         return f.Gltf();
       },
       "reached twice"},
      {"picture outside the content folder", [](Fixture& f) { return f.Gltf("../pic.png"); }, "refused"},
      {"missing picture", [](Fixture& f) { return f.Gltf("none.png"); }, "none.png"},
      {"not glTF", [](Fixture&) { return std::string("{\"asset\": 3}"); }, "props/bad.gltf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    Write("props/bad.gltf", c.make(f));
    // The picture is written for every case, so a case about something else does not fail for want
    // of it.
    Write("props/pic.png", f.png);
    host::FolderContentSource folder(root.path());
    host::ContentLoader loader(w.world, folder);
    auto r = loader.LoadAsset("props/bad.gltf");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, "content.gltf");
    EXPECT_NE(r.error().message.find("props/bad.gltf"), std::string::npos) << r.error().message;
    EXPECT_NE(r.error().message.find(c.says), std::string::npos) << r.error().message;
  }
}

TEST_F(GltfContent, FilesOverTheSizeLimitAreNotParsed) {
  Fixture f;
  std::string big = f.Glb();
  // A well-formed model grown to one byte over the limit, so the smallest excess is what gets
  // tested.
  big.resize(host::GltfModel::kMaxFileBytes + 1, '\0');
  Write("big.glb", big);
  host::FolderContentSource folder(root.path());
  host::ContentLoader loader(w.world, folder);
  auto r = loader.LoadAsset("big.glb");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message.find("big.glb: the file is larger than"), std::string::npos) << r.error().message;
}

}  // namespace
