#pragma once
// RenderScene: the world service that knows what to draw. Renderers add themselves while they
// are active and enabled (from OnEnable to OnDisable), so a frame never walks the hierarchy.
// Set by the render module for every run (also headless, where nothing draws).
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace host {

class Renderer;

class RenderScene {
 public:
  void Add(Renderer* renderer);
  void Remove(Renderer* renderer);
  bool Contains(const Renderer* renderer) const;
  // Active and enabled renderers (order: unspecified but stable between changes).
  const std::vector<Renderer*>& renderers() const { return renderers_; }

 private:
  std::vector<Renderer*> renderers_;
  std::unordered_map<const Renderer*, std::size_t> index_;  // position in renderers_
};

}  // namespace host
