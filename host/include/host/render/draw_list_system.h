#pragma once
// DrawListSystem: builds each frame's draw list in the render step of a run that has no GPU
// backend in its frame loop (headless runs, or an offscreen renderer that draws only on demand),
// so tests and the run summary see the draws a backend would issue.
//
// RenderFrameFigures: the per-frame draw calls and triangles of those lists, for the run summary.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "host/app/summary.h"
#include "host/render/draw_list.h"
#include "host/scene/world.h"

namespace host {

class DrawListSystem final : public WorldSystem {
 public:
  DrawListSystem(World& world, const RenderScene& scene) : world_(world), scene_(scene) {}

  void Render() override { builder_.Build(world_, scene_); }
  // The list of the last render step (empty before the first).
  const DrawList& list() const { return builder_.list(); }

 private:
  World& world_;
  const RenderScene& scene_;
  DrawListBuilder builder_;
};

class RenderFrameFigures {
 public:
  // Notes one frame's list. Memory grows with the distinct figures seen, never with the frames,
  // so a soak of hours holds what a run of minutes holds.
  void Record(const DrawList& list);
  std::size_t frames() const { return static_cast<std::size_t>(drawCalls_.count()); }
  // Distinct values held over the three figures (the memory cost).
  std::size_t storedValues() const {
    return drawCalls_.distinct() + shadowDrawCalls_.distinct() + triangles_.distinct();
  }
  // {"frames": n, "draw_calls": {"median", "max"}, "shadow_draw_calls": {...}, "triangles": {...}}
  // over the recorded frames (zeros without any).
  nlohmann::json Summary() const;

 private:
  ValueTally drawCalls_;
  ValueTally shadowDrawCalls_;
  ValueTally triangles_;
};

}  // namespace host
