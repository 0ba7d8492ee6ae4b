#pragma once
// Components of the render demo scene: a grid spawner that lays out thousands of cells from one
// template (all sharing a mesh and two materials, so they draw instanced), and a texture scroller
// that moves a renderer's "_BaseMap" offset over time through its own material instance.
#include <memory>

#include "host/content/type_registry.h"
#include "host/core/vector2.h"
#include "host/render/material.h"
#include "host/render/renderer.h"
#include "host/scene/component.h"

namespace demo {

// Clones `cell` countX × countZ times on the x/z plane, centred on its own object, in Awake.
// Every other cell (checkerboard) takes `alternateMaterial` when one is set.
class GridSpawner : public host::Component {
 public:
  host::Ref<host::GameObject> cell;
  int countX = 100;
  int countZ = 100;
  float spacing = 1.0f;  // world units between cell centres
  std::shared_ptr<host::Material> alternateMaterial;
  int spawned = 0;

  void Awake() override;
  static void Describe(host::TypeBuilder<GridSpawner>& t);
};

// Scrolls the texture of the renderer on its object: offset -= speed × scaled delta, wrapping
// into (-1, 0].
class TextureScroller : public host::Component {
 public:
  host::Vector2 speed{2.0f, 0.0f};  // texture lengths per second
  host::Vector2 offset{0.0f, 0.0f};

  void Awake() override;
  void Update() override;
  static void Describe(host::TypeBuilder<TextureScroller>& t);

 private:
  host::Ref<host::Renderer> renderer_;  // the one on this object, found in Awake
};

}  // namespace demo
