#pragma once
// Image: a rectangle in a colour, optionally textured (the whole texture stretched over it), and
// optionally filled only in part (a progress fill).
#include <memory>
#include <utility>
#include <vector>

#include "host/content/field.h"
#include "host/ui/graphic.h"

namespace host {

class Texture;

enum class ImageType { Simple, Filled };
// Filled images show fillAmount of the rectangle from the fill origin: Horizontal from the left
// (origin 0) or right (origin 1), Vertical from the bottom (0) or top (1).
enum class FillMethod { Horizontal, Vertical };

class Image : public Graphic {
 public:
  std::shared_ptr<Texture> sprite;  // null: plain colour
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  // 0..1, for Filled images (values outside are clamped).
  float fillAmount = 1.0f;

  void Populate(GraphicDrawContext& ctx) const override;

  static void Describe(TypeBuilder<Image>& t);
};

template <>
struct EnumNames<ImageType> {
  static std::vector<std::pair<const char*, int>> Get() { return {{"Simple", 0}, {"Filled", 1}}; }
};
template <>
struct EnumNames<FillMethod> {
  static std::vector<std::pair<const char*, int>> Get() { return {{"Horizontal", 0}, {"Vertical", 1}}; }
};

}  // namespace host
