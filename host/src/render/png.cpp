/*
 * Turns bottom-up RGBA pixels into PNG bytes in memory and, through WritePng, into a file that is
 * written atomically.
 */
#include "host/render/png.h"

#include <string_view>

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma clang diagnostic pop

#include "host/storage/atomic_file.h"

namespace host {

Result<std::vector<std::uint8_t>> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp) {
  // Widening before the multiplication keeps large sizes from overflowing int. A 2 x 3 image needs
  // exactly 24 bytes.
  if (width <= 0 || height <= 0 ||
      rgbaBottomUp.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U) {
    return Error{"png.size", "the pixels do not match the image size"};
  }
  std::vector<std::uint8_t> out;
  // For 2 x 3 pixels the stride is 8, so reading starts at byte 16 and goes on to 8 and 0.
  const int stride = width * 4;
  // A negative stride from the last row writes the bottom-up rows top row first.
  const std::uint8_t* last =
      rgbaBottomUp.data() + static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1);
  // stb hands the context pointer back to the callback, which appends the encoded bytes to out.
  const int ok = stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        o->insert(o->end(), bytes, bytes + size);
      },
      &out, width, height, 4, last, -stride);
  if (ok == 0) return Error{"png.encode", "the image could not be encoded"};
  return out;
}

Status WritePng(const std::filesystem::path& path, int width, int height,
                const std::vector<std::uint8_t>& rgbaBottomUp) {
  auto png = EncodePng(width, height, rgbaBottomUp);
  // A failed encoding returns before the file is touched.
  if (!png) return png.status();
  const auto& bytes = png.value();
  return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace host
