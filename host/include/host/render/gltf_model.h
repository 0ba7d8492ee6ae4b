#pragma once
// GltfModel: the meshes and materials of one glTF 2.0 file (.glb, or .gltf with its buffers as
// base64 data or files beside it), read with tinygltf through the content source.
//
// Content references (docs/content.md): "props/x.glb" is the Mesh of the whole default scene,
// every node's mesh placed by its node's transform, one submesh per material (submesh k draws with
// material k; primitives without a material go in one more submesh at the end);
// "props/x.glb#mesh/Body" is one glTF mesh (by name or index) as it is, one submesh per primitive;
// "props/x.glb#material/Steel" is a material (by name or index): baseColorFactor as the base
// colour, baseColorTexture as the base map (an embedded PNG or a PNG file beside the glTF file),
// doubleSided, alphaMode BLEND as transparent, KHR_materials_unlit as unlit.
//
// Axes: glTF is right-handed; the host is left-handed with the same x and y, so z is mirrored, triangles
// are wound the other way (fronts clockwise) and v runs up from the picture's bottom row (v' = 1 - v). Triangle lists
// only; every count, offset and index read from the file is checked against the data it points into.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/content/asset.h"
#include "host/core/result.h"

namespace host {

class ContentSource;
class Material;
class Mesh;
class Texture;

class GltfModel {
 public:
  // Upper bounds on what one file may hold; beyond any of them the file is bad content.
  static constexpr std::size_t kMaxFileBytes = std::size_t{16} * 1024 * 1024;  // the .glb / .gltf and each buffer
  static constexpr std::size_t kMaxVertices = std::size_t{1} << 20;            // per mesh, all primitives
  static constexpr std::size_t kMaxIndices = std::size_t{3} << 20;             // per mesh
  static constexpr std::size_t kMaxItems = 4096;  // nodes, meshes, primitives, materials, images, accessors
  static constexpr int kMaxImageSide = 4096;      // pixels, width and height
  static constexpr int kMaxNodeDepth = 64;        // node hierarchy levels

  // Reads the file at `contentPath` (and the buffers and images it names, relative to its folder).
  // Errors ("content.gltf") name the file and what is wrong.
  static Result<std::shared_ptr<GltfModel>> Load(const ContentSource& content, const std::string& contentPath);

  // True for a content path (fragment included) that names a glTF file.
  static bool IsGltfPath(std::string_view contentPath);

  // The asset a reference's fragment names: "" the flattened scene, "mesh/<name or index>",
  // "material/<name or index>". The message says what is missing.
  Result<std::shared_ptr<Asset>> Find(std::string_view fragment) const;

  const std::string& contentPath() const { return path_; }
  const std::vector<std::shared_ptr<Mesh>>& meshes() const { return meshes_; }
  const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }
  const std::shared_ptr<Mesh>& scene() const { return scene_; }

 private:
  friend class GltfReader;
  std::string path_;
  std::vector<std::shared_ptr<Mesh>> meshes_;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<std::shared_ptr<Texture>> textures_;  // per glTF image; null where unused
  std::shared_ptr<Mesh> scene_;
};

}  // namespace host
