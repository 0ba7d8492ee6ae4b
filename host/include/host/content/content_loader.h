#pragma once
// Loads scenes, prefabs and assets from JSON content files, read through a ContentSource.
//
//   scene   {"scene": "Name", "objects": [object, ...]}
//   prefab  {"prefab": object}
//   asset   {"asset": "TypeName", "<field>": value, ...}, or a mesh or material of a glTF file
//           ("props/x.glb", "props/x.glb#mesh/Body", "props/x.glb#material/0": render/gltf_model.h)
//   object  {"name": "A", "tag": "T", "layer": 0, "active": true,
//            "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
//            "components": [{"type": "TypeName", "enabled": true, "<field>": value, ...}],
//            "children": [object, ...]}
//           or an instance of a prefab: {"instance": "path/to.prefab.json", "name": ..., "active": ...,
//            "position": ..., "rotation": ..., "scale": ..., "components": [...], "children": [...]}:
//            a component entry whose type the instance's root has sets fields of that component;
//            others add components; children are added below the instance's own
//
// Field values are described in field.h. Object paths in references ("Root/Child") start at the
// file's root objects. Every problem fails the whole load with one message naming the file, the
// object path and the field; nothing of a failed load stays in the world. Prefabs and assets are
// loaded once and cached by path.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/content/asset.h"
#include "host/content/content_source.h"
#include "host/core/result.h"
#include "host/scene/world.h"

namespace host {

class GltfModel;

class ContentLoader {
 public:
  // Reads every file through `content`, which must outlive the loader.
  ContentLoader(World& world, const ContentSource& content);
  ~ContentLoader();
  ContentLoader(const ContentLoader&) = delete;
  ContentLoader& operator=(const ContentLoader&) = delete;

  const ContentSource& content() const { return content_; }

  // Objects nested in one file ("children" in "children"...), and files being read inside one
  // another (a prefab instance in a prefab...): content beyond either is refused, since each level
  // costs stack in the reader and in the hierarchy's walks.
  static constexpr int kMaxObjectDepth = 64;
  static constexpr int kMaxFileNesting = 32;
  // Objects one file may make, its prefab instances' objects included (a level of 10,000 cells
  // makes about 70,000): more fails the file before they are made.
  static constexpr std::size_t kMaxObjectsPerFile = 200000;

  // Creates the scene's objects in the world and runs their creation steps (execution order,
  // then file order). Returns the new root objects.
  Result<std::vector<GameObject*>> LoadScene(const std::string& contentPath);
  // The same for scene text made in memory (tools, fuzzing); `name` stands for the file in messages.
  Result<std::vector<GameObject*>> LoadSceneText(const std::string& name, std::string_view text);
  // The template object of a prefab file (a source for World::Instantiate).
  Result<GameObject*> LoadPrefab(const std::string& contentPath);
  Result<std::shared_ptr<Asset>> LoadAsset(const std::string& contentPath);
  template <class A>
  Result<std::shared_ptr<A>> Load(const std::string& contentPath) {
    auto r = LoadAsset(contentPath);
    if (!r) return r.error();
    auto typed = std::dynamic_pointer_cast<A>(r.value());
    if (!typed) return Error{"content.wrong_type", contentPath + ": the asset is not of the requested type"};
    return typed;
  }

 private:
  friend class FileReader;
  Result<std::vector<GameObject*>> LoadSceneFrom(const std::string& contentPath, const std::string_view* text);
  Result<std::shared_ptr<Asset>> LoadGltfAsset(const std::string& contentPath);
  World& world_;
  const ContentSource& content_;
  std::unordered_map<std::string, Ref<GameObject>> prefabs_;
  std::unordered_map<std::string, std::shared_ptr<Asset>> assets_;
  std::unordered_map<std::string, std::shared_ptr<GltfModel>> models_;  // by file path, no fragment
  std::unordered_set<std::string> loading_;                             // files being read, to refuse cycles
};

}  // namespace host
