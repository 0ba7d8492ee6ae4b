/*
 * Creates RGBA textures from PNG data, a solid colour or a checker pattern, and loads them from
 * content. Pixels are four bytes each with row 0 at the bottom, so DecodePng flips the rows that
 * stb_image delivers. OnLoaded reads the named file, decodes it into a temporary texture and
 * copies the result into this one.
 */
#include "host/render/texture.h"

#include <algorithm>

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#pragma clang diagnostic pop

#include "host/content/type_registry.h"
#include "host/content/content_source.h"

namespace host {

Result<std::shared_ptr<Texture>> Texture::DecodePng(const std::uint8_t* data, std::size_t size) {
  // stb takes the length as int, and 0x7fffffff is the largest value that fits.
  if (data == nullptr || size == 0 || size > 0x7fffffffU) return Error{"texture.decode", "no image data"};
  int w = 0;
  int h = 0;
  int channels = 0;
  // The final 4 requests RGBA whatever the file holds; channels only receives the file's own
  // count.
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  if (pixels == nullptr)
    return Error{"texture.decode", std::string("not a readable PNG (") + stbi_failure_reason() + ")"};
  const std::size_t stride = static_cast<std::size_t>(w) * 4U;
  std::vector<std::uint8_t> rgba(stride * static_cast<std::size_t>(h));
  // The file stores the top row first; textures keep row 0 at the bottom.
  for (int y = 0; y < h; ++y) {
    // With h = 3, target rows 0, 1 and 2 come from source rows 2, 1 and 0.
    std::copy_n(pixels + stride * static_cast<std::size_t>(h - 1 - y), stride,
                rgba.data() + stride * static_cast<std::size_t>(y));
  }
  stbi_image_free(pixels);
  return std::make_shared<Texture>(w, h, std::move(rgba));
}

std::shared_ptr<Texture> Texture::CreateSolid(const Color& color, int size) {
  const int n = std::max(1, size);
  const Color32 c(color);
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(n * n * 4));
  for (int i = 0; i < n * n; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  return std::make_shared<Texture>(n, n, std::move(rgba));
}

std::shared_ptr<Texture> Texture::CreateChecker(int size, int cells, const Color& a, const Color& b) {
  const int n = std::max(1, size);
  // Integer division rounds the cell size down, so more cells than requested can appear: size 8
  // with 3 cells gives 2-pixel cells, four across. More cells than pixels gives 1-pixel cells.
  const int cell = std::max(1, n / std::max(1, cells));
  const Color32 ca(a);
  const Color32 cb(b);
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(n * n * 4));
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const Color32& c = ((x / cell + y / cell) % 2 == 0) ? ca : cb;
      rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return std::make_shared<Texture>(n, n, std::move(rgba));
}

Color32 Texture::GetPixel(int x, int y) const {
  if (width_ <= 0 || height_ <= 0) return {};
  // Coordinates outside the image read the nearest edge pixel; an empty texture has returned a
  // default colour before this.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // In a texture 4 wide, pixel (1, 2) starts at (2 * 4 + 1) * 4 = 36.
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4U;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

Status Texture::OnLoaded(const ContentSource& content) {
  if (file.empty()) return Status::Fail("content.invalid", "field 'file': a texture needs a PNG file");
  const Result<std::string> bytes = content.Read(file);
  if (!bytes) return Status::Fail("content.invalid", "field 'file': " + bytes.error().message);
  const std::string& b = bytes.value();
  auto r = DecodePng(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
  if (!r) return Status::Fail("content.invalid", "field 'file': " + file + ": " + r.error().message);
  // This texture's pixels change only after reading and decoding have both succeeded.
  const Texture& t = *r.value();
  SetPixels(t.width(), t.height(), t.pixels());
  return Status::Ok();
}

void Texture::Describe(TypeBuilder<Texture>& t) {
  t.Field("file", &Texture::file);
  t.Field("filter", &Texture::filter);
  t.Field("wrap", &Texture::wrap);
  t.Field("mipmaps", &Texture::mipmaps);
}

}  // namespace host
