#pragma once
// The overlay pass: screen-space triangles (the user interface) that the renderer draws after the
// 3D scene, in submission order, alpha-blended (premultiplied: no), without depth test or culling.
//
// Positions are pixels with the origin at the lower left of the drawable area (host::Screen).
// Sources register with the world's OverlayHost service (set by a renderer that draws; absent in a
// run that draws nothing, where sources simply are not asked).
#include <cstdint>
#include <vector>

#include "host/core/color.h"
#include "host/core/vector2.h"

namespace host {

class Texture;

struct OverlayVertex {
  Vector2 position;  // pixels, origin lower left
  Vector2 uv;        // 0..1, v up
  Color32 color;     // multiplies the texture
};

struct OverlayClip {
  bool enabled = false;
  int x = 0, y = 0, width = 0, height = 0;  // pixels, origin lower left
};

struct OverlayDrawCommand {
  const Texture* texture = nullptr;  // null: plain white
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  OverlayClip clip;
};

class OverlayDrawList {
 public:
  std::vector<OverlayVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<OverlayDrawCommand> commands;

  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
  // A quad from corners in counter-clockwise order starting at the lower left, with their uvs.
  // Joins the last command when it has the same texture and clip, so a canvas costs few draws.
  void AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color32 color, const Texture* texture,
               const OverlayClip& clip = {}) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color});
    const std::uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    const auto first = static_cast<std::uint32_t>(indices.size());
    indices.insert(indices.end(), quad, quad + 6);
    if (!commands.empty()) {
      OverlayDrawCommand& last = commands.back();
      const bool sameClip = last.clip.enabled == clip.enabled &&
                            (!clip.enabled || (last.clip.x == clip.x && last.clip.y == clip.y &&
                                               last.clip.width == clip.width && last.clip.height == clip.height));
      if (last.texture == texture && sameClip && last.firstIndex + last.indexCount == first) {
        last.indexCount += 6;
        return;
      }
    }
    commands.push_back({texture, first, 6, clip});
  }
};

// Something that draws in the overlay pass (a canvas system). Asked once per rendered frame.
class OverlaySource {
 public:
  virtual ~OverlaySource() = default;
  virtual void BuildOverlay(OverlayDrawList& out) = 0;
};

// Set as a world service by the renderer. Sources are drawn by ascending order, then by the order
// they were added; a source removes itself before it dies.
class OverlayHost {
 public:
  virtual ~OverlayHost() = default;
  virtual void AddOverlaySource(OverlaySource* source, int order) = 0;
  virtual void RemoveOverlaySource(OverlaySource* source) = 0;
};

}  // namespace host
