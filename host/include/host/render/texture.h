#pragma once
// Texture: RGBA8 pixels kept in memory, row 0 at the bottom (as GL samples them). The renderer
// uploads a texture the first time it is drawn and again whenever version() changes; the user
// interface draws its glyph atlas and images through the same class.
#include <cstdint>
#include <utility>
#include <vector>

#include "host/content/asset.h"

namespace host {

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

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 0;
};

}  // namespace host
