/*
 * Builds a grid of clones once in Awake, and shifts a texture offset a little each frame. The grid
 * needs no Update after that, while the scroller caches its renderer in Awake and skips frames in
 * which it has none.
 */
#include "render_demo.h"

#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/render/material.h"
#include "host/render/renderer.h"
#include "host/scene/world.h"

namespace demo {

void GridSpawner::Awake() {
  host::GameObject* source = cell.Get();
  if (source == nullptr) {
    host::Log::Warning("demo.grid: '{}' has no cell to clone", gameObject().name());
    return;
  }
  // Half the span between the first and last centres, negated: 100 cells at spacing 1 run from
  // -49.5 to 49.5.
  const float x0 = -0.5f * spacing * static_cast<float>(countX - 1);
  const float z0 = -0.5f * spacing * static_cast<float>(countZ - 1);
  for (int z = 0; z < countZ; ++z) {
    for (int x = 0; x < countX; ++x) {
      host::GameObject* c = world().Instantiate(*source, &transform());
      c->transform().SetLocalPosition(
          {x0 + spacing * static_cast<float>(x), 0.0f, z0 + spacing * static_cast<float>(z)});
      // Switching each clone on lets the template itself stay inactive in the scene.
      c->SetActive(true);
      // Odd sums take the alternate: (0,0) keeps its material, (1,0) and (0,1) change, (1,1) keeps
      // it.
      if (alternateMaterial && (x + z) % 2 == 1) {
        if (auto* r = c->GetComponent<host::Renderer>()) r->SetSharedMaterial(alternateMaterial);
      }
      ++spawned;
    }
  }
}

void GridSpawner::Describe(host::TypeBuilder<GridSpawner>& t) {
  t.Field("cell", &GridSpawner::cell).Required();
  t.Field("countX", &GridSpawner::countX);
  t.Field("countZ", &GridSpawner::countZ);
  t.Field("spacing", &GridSpawner::spacing);
  t.Field("alternateMaterial", &GridSpawner::alternateMaterial);
}

void TextureScroller::Awake() { renderer_ = GetComponent<host::Renderer>(); }

void TextureScroller::Update() {
  host::Renderer* r = renderer_.Get();
  if (r == nullptr) return;
  const float dt = time().deltaTime();
  // fmod keeps the sign of its first argument, so with speed 2 and a step of 0.1 an offset of -0.9
  // becomes -1.1 and wraps to -0.1. A negative speed wraps within 0 to 1 instead.
  offset.x = std::fmod(offset.x - speed.x * dt, 1.0f);
  offset.y = std::fmod(offset.y - speed.y * dt, 1.0f);
  if (host::Material* m = r->material()) m->SetTextureOffset(host::Material::kBaseMap, offset);
}

void TextureScroller::Describe(host::TypeBuilder<TextureScroller>& t) { t.Field("speed", &TextureScroller::speed); }

}  // namespace demo
