/*
 * Keeps the scene's list of enabled renderers and each renderer's material slots. A Renderer
 * fetches the RenderScene in Awake, joins it in OnEnable and leaves it in OnDisable or on
 * destruction. The scene holds one list of all renderers plus one each for meshes and lines, and
 * index_ maps a renderer to its positions in them. Materials are shared until material() or
 * materials() is called, which swaps in instances owned by this renderer's slots.
 */
#include "host/render/renderer.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/render/line_renderer.h"
#include "host/render/material.h"
#include "host/render/mesh.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/render/render_scene.h"
#include "host/scene/world.h"

namespace host {

void RenderScene::Add(Renderer* renderer) {
  if (index_.contains(renderer)) return;
  // Remembers the positions the renderer is about to take. Kind::Other has no list of its own, so
  // its kindIndex stays unused.
  Slot slot{renderers_.size(), Kind::Other, 0};
  if (auto* mesh = dynamic_cast<MeshRenderer*>(renderer)) {
    slot.kind = Kind::Mesh;
    slot.kindIndex = meshRenderers_.size();
    meshRenderers_.push_back(mesh);
  } else if (auto* line = dynamic_cast<LineRenderer*>(renderer)) {
    slot.kind = Kind::Line;
    slot.kindIndex = lineRenderers_.size();
    lineRenderers_.push_back(line);
  }
  index_.emplace(renderer, slot);
  renderers_.push_back(renderer);
  // The serial grows with each Add, so a renderer that is enabled again gets a new, higher number.
  renderer->sceneSerial_ = ++serial_;
}

template <class T>
void RenderScene::RemoveFromKind(std::vector<T*>& list, std::size_t i) {
  // Removing A from [A, B, C] moves C to position 0 and updates its kindIndex. The last element
  // must skip this: its index_ entry is already erased, and operator[] would create it anew.
  if (i + 1 != list.size()) {
    list[i] = list.back();
    index_[list[i]].kindIndex = i;
  }
  list.pop_back();
}

void RenderScene::Remove(Renderer* renderer) {
  auto it = index_.find(renderer);
  if (it == index_.end()) return;
  // Swap with the last one: removal stays O(1) for scenes of thousands of cells.
  const Slot slot = it->second;
  // The slot was copied beforehand because erasing invalidates the iterator.
  index_.erase(it);
  if (slot.all + 1 != renderers_.size()) {
    renderers_[slot.all] = renderers_.back();
    index_[renderers_[slot.all]].all = slot.all;
  }
  renderers_.pop_back();
  if (slot.kind == Kind::Mesh) RemoveFromKind(meshRenderers_, slot.kindIndex);
  if (slot.kind == Kind::Line) RemoveFromKind(lineRenderers_, slot.kindIndex);
}

bool RenderScene::Contains(const Renderer* renderer) const { return index_.contains(renderer); }

Renderer::Renderer() = default;

Renderer::~Renderer() {
  // Derived parts are already destroyed here, so a dynamic_cast would no longer find the kind;
  // Remove relies on the kind stored in the slot.
  if (scene_ != nullptr) scene_->Remove(this);
}

void Renderer::Awake() { scene_ = world().GetService<RenderScene>(); }

void Renderer::OnEnable() {
  // scene_ is null until Awake has found the service; without it the renderer joins no scene.
  if (scene_ != nullptr) scene_->Add(this);
}

void Renderer::OnDisable() {
  if (scene_ != nullptr) scene_->Remove(this);
}

Material* Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front().get(); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
  } else {
    materials_.front() = std::move(material);
  }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  // Forget instances no slot holds any more, so a later material() makes a fresh one.
  std::erase_if(instances_, [this](const Material* m) {
    return std::none_of(materials_.begin(), materials_.end(), [m](const auto& s) { return s.get() == m; });
  });
}

bool Renderer::HasInstance(int index) const {
  // The index is checked here, so callers may pass any value. The match is by address only.
  if (index < 0 || static_cast<std::size_t>(index) >= materials_.size()) return false;
  const Material* m = materials_[static_cast<std::size_t>(index)].get();
  return m != nullptr && std::find(instances_.begin(), instances_.end(), m) != instances_.end();
}

// Replaces a shared material with its own copy on first access and returns that same copy
// afterwards. The index must be in range; both callers ensure it.
Material* Renderer::InstanceAt(std::size_t index) {
  auto& slot = materials_[index];
  if (!slot) return nullptr;
  if (HasInstance(static_cast<int>(index))) return slot.get();
  slot = Material::CreateInstance(*slot);
  instances_.push_back(slot.get());
  return slot.get();
}

Material* Renderer::material() { return materials_.empty() ? nullptr : InstanceAt(0); }

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  // An empty slot yields a null entry, so positions in the result match the slots.
  for (std::size_t i = 0; i < materials_.size(); ++i) out.push_back(InstanceAt(i));
  return out;
}

void Renderer::Describe(TypeBuilder<Renderer>& t) {
  t.Field("sharedMaterials", &Renderer::materials_);
  t.Field("castShadows", &Renderer::castShadows);
  t.Field("receiveShadows", &Renderer::receiveShadows);
}

MeshFilter* MeshRenderer::filter() {
  // Looks the component up again while the cached handle gives null, so a filter added after Awake
  // is still found.
  if (MeshFilter* f = filter_.Get()) return f;
  MeshFilter* f = GetComponent<MeshFilter>();
  filter_.Reset(f);
  return f;
}

void MeshRenderer::Awake() {
  // The base call fetches the scene; without it OnEnable would not add this renderer.
  Renderer::Awake();
  filter_.Reset(GetComponent<MeshFilter>());
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& /*t*/) {}

void MeshFilter::Describe(TypeBuilder<MeshFilter>& t) { t.Field("mesh", &MeshFilter::mesh); }

}  // namespace host
