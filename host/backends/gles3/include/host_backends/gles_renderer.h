#pragma once
// GlesRenderer: the forward renderer on OpenGL ES 3.0 (the same `#version 300 es` shaders on
// desktop Mesa and on Android). Each Render() builds the frame's DrawList (host/render/draw_list.h:
// what to draw, culled, batched, sorted, with lines and particles expanded) and submits it:
//   1. shadow pass: the list's shadow draws into a depth map seen from the directional light
//   2. opaque pass: one instanced draw per opaque group (or one draw per instance without
//      instancing)
//   3. transparent pass: transparent meshes back to front, then lines and particles
//   4. overlay pass: the OverlayHost's sources in order, in screen pixels
// This file owns buffers, textures, shaders and GL state only.
// The GL context must be current on the calling thread from Initialize() to destruction. This
// header carries no GL types, so tests and tools include it freely.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/result.h"
#include "host/render/draw_list.h"
#include "host/render/overlay.h"
#include "host/scene/world.h"

namespace host {

class RenderScene;

struct RenderStats {
  int drawCalls = 0;  // every glDraw* of the frame, shadow pass included
  int shadowDrawCalls = 0;
  int instancedDraws = 0;  // draws that drew more than one object
  int objectsDrawn = 0;    // mesh renderers drawn in the main pass (after culling)
  int objectsCulled = 0;
  int particlesDrawn = 0;
  int overlayDraws = 0;
};

class GlesRenderer final : public WorldSystem, public OverlayHost {
 public:
  GlesRenderer(World& world, RenderScene& scene);
  ~GlesRenderer() override;
  GlesRenderer(const GlesRenderer&) = delete;
  GlesRenderer& operator=(const GlesRenderer&) = delete;

  // Compiles the shaders and makes the shadow map; fails with the compiler's message.
  Status Initialize();

  // Draws identical meshes with one instanced draw per group (true), or one draw per object.
  void SetInstancing(bool on) { instancing_ = on; }
  bool instancing() const { return instancing_; }
  // Shadow map edge in texels (applied at the next frame).
  void SetShadowMapSize(int texels);

  void Render() override;
  const RenderStats& stats() const { return stats_; }
  // The draw list of the last Render().
  const DrawList& drawList() const;
  // Waits until the GPU has finished every command so far (benchmarks, tests).
  void Finish() const;

  // The last frame's pixels, RGBA8, row 0 at the bottom; read from the frame being drawn (call
  // before the platform presents it).
  void ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) const;

  void AddOverlaySource(OverlaySource* source, int order) override;
  void RemoveOverlaySource(OverlaySource* source) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool instancing_ = true;
  RenderStats stats_;
};

}  // namespace host
