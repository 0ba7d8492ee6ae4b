// Feeds arbitrary bytes to the glTF reader, as a .glb when the first byte is even, else as a .gltf
// (the rest is the file; a buffer or picture it names beside it is missing). What it accepts must be
// meshes a renderer can draw: indices inside the vertices, whole triangles, every count within the
// reader's bounds; what it refuses is one content error naming the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/content/content_source.h"
#include "host/render/gltf_model.h"
#include "host/render/material.h"
#include "host/render/mesh.h"
#include "host/render/texture.h"

namespace {

// One file in memory; nothing else exists.
class OneFileSource final : public host::ContentSource {
 public:
  OneFileSource(std::string path, std::string bytes)
      : ContentSource("fuzz"), path_(std::move(path)), bytes_(std::move(bytes)) {}

 protected:
  host::Result<std::string> ReadFile(const std::string& contentPath, std::size_t maxBytes) const override {
    if (contentPath != path_) return host::Error{"content.not_found", "no file " + contentPath};
    if (bytes_.size() > maxBytes) return host::Error{"content.too_large", contentPath};
    return bytes_;
  }
  bool FileExists(const std::string& contentPath) const override { return contentPath == path_; }

 private:
  std::string path_;
  std::string bytes_;
};

void Check(const host::Mesh& m) {
  const auto n = static_cast<std::size_t>(m.vertexCount());
  if (n > host::GltfModel::kMaxVertices || m.normals().size() != n || m.uv().size() != n) std::abort();
  std::size_t indices = 0;
  for (int s = 0; s < m.subMeshCount(); ++s) {
    const auto& tri = m.GetTriangles(s);
    if (tri.size() % 3 != 0) std::abort();
    for (std::uint32_t i : tri)
      if (i >= n) std::abort();
    indices += tri.size();
  }
  if (indices > host::GltfModel::kMaxIndices) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string path = (data[0] % 2 == 0) ? "props/m.glb" : "props/m.gltf";
  OneFileSource source(path, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  auto model = host::GltfModel::Load(source, path);
  if (!model) {
    if (model.error().code != "content.gltf" || model.error().message.rfind(path + ": ", 0) != 0) std::abort();
    return 0;
  }
  const host::GltfModel& m = *model.value();
  if (m.scene() == nullptr) std::abort();
  Check(*m.scene());
  for (const auto& mesh : m.meshes()) Check(*mesh);
  for (const auto& mat : m.materials()) {
    if (mat->baseMap != nullptr && (mat->baseMap->width() > host::GltfModel::kMaxImageSide ||
                                    mat->baseMap->height() > host::GltfModel::kMaxImageSide))
      std::abort();
  }
  return 0;
}
