#pragma once
// RenderScene: the world service that knows what to draw. Renderers add themselves while they
// are active and enabled (from OnEnable to OnDisable), so a frame never walks the hierarchy.
// Set by the render module for every run (also headless, where nothing draws).
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace host {

class LineRenderer;
class MeshRenderer;
class Renderer;

class RenderScene {
 public:
  void Add(Renderer* renderer);
  void Remove(Renderer* renderer);
  bool Contains(const Renderer* renderer) const;
  // Active and enabled renderers (order: unspecified but stable between changes).
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  // The same renderers by kind, sorted out once in Add so a frame needs no casts (same order rule).
  const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
  const std::vector<LineRenderer*>& lineRenderers() const { return lineRenderers_; }

 private:
  enum class Kind { Other, Mesh, Line };
  // Where a renderer sits. The kind is kept because Remove may run from ~Renderer, when a cast
  // can no longer tell it.
  struct Slot {
    std::size_t all;  // position in renderers_
    Kind kind;
    std::size_t kindIndex;  // position in its kind's list (unused for Other)
  };

  template <class T>
  void RemoveFromKind(std::vector<T*>& list, std::size_t i);

  std::vector<Renderer*> renderers_;
  std::vector<MeshRenderer*> meshRenderers_;
  std::vector<LineRenderer*> lineRenderers_;
  std::unordered_map<const Renderer*, Slot> index_;
  std::uint64_t serial_ = 0;  // the last Renderer::sceneSerial given
};

}  // namespace host
