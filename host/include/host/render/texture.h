#pragma once
// Texture: RGBA8 pixels kept in memory, row 0 at the bottom (as GL samples them). The renderer
// uploads a texture the first time it is drawn and again whenever version() changes; the user
// interface draws its glyph atlas and images through the same class.
//
// Content: {"asset": "Texture", "file": "demo/textures/grid.png", "filter": "Linear",
//           "wrap": "Repeat", "mipmaps": true}; the PNG path is inside the content folder.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/content/asset.h"
#include "host/content/field.h"
#include "host/core/color.h"

namespace host {

template <class T>
class TypeBuilder;

enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { Clamp, Repeat };

class Texture : public Asset {
 public:
  Texture() = default;
  Texture(int width, int height, std::vector<std::uint8_t> rgba) { SetPixels(width, height, std::move(rgba)); }

  int width() const { return width_; }
  int height() const { return height_; }
  // width * height * 4 bytes.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Replaces the pixels (rgba.size() must be width * height * 4) and bumps the version.
  void SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
  }
  // Changes whenever the pixels change; 0 for a texture that never had any.
  std::uint64_t version() const { return version_; }

  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Repeat;
  bool mipmaps = true;
  // Content only: the PNG file, relative to the content folder.
  std::string file;

  // Decodes PNG bytes (any channel count becomes RGBA, flipped so row 0 is the bottom).
  static Result<std::shared_ptr<Texture>> DecodePng(const std::uint8_t* data, std::size_t size);
  // Generated textures: one colour; a checkerboard of `cells` x `cells` squares.
  static std::shared_ptr<Texture> CreateSolid(const Color& color, int size = 4);
  static std::shared_ptr<Texture> CreateChecker(int size, int cells, const Color& a, const Color& b);
  // The colour of pixel (x, y), row 0 at the bottom; clamped to the edges.
  Color32 GetPixel(int x, int y) const;

  Status OnLoaded(const ContentSource& content) override;
  static void Describe(TypeBuilder<Texture>& t);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 0;
};

template <>
struct EnumNames<TextureFilter> {
  static std::vector<std::pair<const char*, int>> Get() { return {{"Nearest", 0}, {"Linear", 1}}; }
};
template <>
struct EnumNames<TextureWrap> {
  static std::vector<std::pair<const char*, int>> Get() { return {{"Clamp", 0}, {"Repeat", 1}}; }
};

}  // namespace host
