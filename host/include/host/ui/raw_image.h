#pragma once
// RawImage: a texture shown over the rectangle through a uv window (a zone's tile picture, a
// render target), tinted by its colour.
#include <memory>

#include "host/ui/graphic.h"
#include "host/ui/rect.h"

namespace host {

class Texture;

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;  // null: plain colour
  // The part of the texture shown, in uv units (0..1, v up); larger than 1 repeats.
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

  void Populate(GraphicDrawContext& ctx) const override;

  static void Describe(TypeBuilder<RawImage>& t);
};

}  // namespace host
