/*
 * Loads a TrueType font, measures and wraps UTF-8 text with it, and rasterises glyphs into a
 * shared atlas texture. FromBytes checks the data and prepares the metrics and a blank atlas;
 * measuring then works from cached font units scaled to the requested size. Glyph draws a missing
 * glyph into the pixel array in memory, and FlushAtlas passes that array to the texture, so it has
 * to run after new glyphs are added for them to reach it. Growing or rebuilding the atlas changes
 * generation_, which marks texture coordinates computed earlier as out of date.
 */
#include "host/ui/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/content/content_source.h"
#include "host/core/log.h"
#include "host/render/texture.h"

// The project's one definition of stb_truetype, private to this file (libstb is not linked).
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#endif
#include <stb/stb_truetype.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace host {

namespace {

constexpr int kAtlasWidth = 512;
constexpr int kAtlasStartHeight = 256;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPad = 1;  // empty texels around each glyph so linear filtering does not bleed

// stb_truetype trusts the offsets in a file: check that the table directory and every table lie
// inside the data before handing it over, so a damaged font is refused instead of read past its end.
bool TablesInside(const std::vector<std::uint8_t>& d, int offset) {
  const auto u16 = [&](std::size_t at) { return static_cast<std::size_t>((d[at] << 8U) | d[at + 1]); };
  const auto u32 = [&](std::size_t at) { return (u16(at) << 16U) | u16(at + 2); };
  const auto base = static_cast<std::size_t>(offset);
  // The header takes 12 bytes, with the table count at offset 4, and is followed by 16 bytes for
  // each table.
  if (base + 12 > d.size()) return false;
  const std::size_t tables = u16(base + 4);
  if (tables == 0 || base + 12 + 16 * tables > d.size()) return false;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t entry = base + 12 + 16 * i;
    const std::size_t at = u32(entry + 8);
    const std::size_t length = u32(entry + 12);
    // Subtracting instead of adding at + length cannot overflow. With 100 bytes of data, a table
    // at 90 of length 20 is refused because 20 > 10.
    if (at > d.size() || length > d.size() - at) return false;
  }
  return true;
}

}  // namespace

// Keeps the font bytes together with stb's view of them, the metric caches and the atlas being
// packed. penX and penY are the lower left corner of the next free slot, and shelf is the height
// of the tallest glyph in the current row.
struct Font::Impl {
  std::vector<std::uint8_t> data;
  stbtt_fontinfo info{};
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  // Keyed by pixel size in the upper 32 bits and codepoint in the lower, since the same character
  // has a separate bitmap for each size.
  std::unordered_map<std::uint64_t, AtlasGlyph> glyphs;
  // Font units, looked up once: stb_truetype walks the font's tables on every call.
  std::unordered_map<char32_t, int> advances;
  std::unordered_map<std::uint64_t, int> kerning;
  // Atlas texels, RGBA, row 0 at the bottom; glyph rows are packed upwards in shelves.
  std::vector<std::uint8_t> rgba;
  int height = kAtlasStartHeight;
  int penX = kPad;
  int penY = kPad;
  int shelf = 0;
  bool dirty = true;

  // The scale makes ascent minus descent equal to size. With ascent 800 and descent -200, size 20
  // gives 0.02, so Ascent is 16 and Descent is -4.
  float Scale(float size) const { return stbtt_ScaleForPixelHeight(&info, size); }
  void Reset() {
    glyphs.clear();
    height = kAtlasStartHeight;
    rgba.assign(static_cast<std::size_t>(kAtlasWidth) * static_cast<std::size_t>(height) * 4, 0);
    // Colour is white even where alpha is 0, so filtering across a glyph's edge blends coverage
    // without darkening it.
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    penX = penY = kPad;
    shelf = 0;
    dirty = true;
  }
  void Grow() {
    const std::size_t old = rgba.size();
    height *= 2;
    // Row 0 comes first in the array, so the new rows are added on top and packed glyphs keep
    // their texel positions. Their normalised coordinates do change: row 128 moves from 0.5 to
    // 0.25 when the height goes from 256 to 512.
    rgba.resize(static_cast<std::size_t>(kAtlasWidth) * static_cast<std::size_t>(height) * 4, 0);
    for (std::size_t i = old; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    dirty = true;
  }
};

Font::Font() : impl_(std::make_unique<Impl>()), atlas_(std::make_shared<Texture>()) {
  atlas_->filter = TextureFilter::Linear;
  atlas_->wrap = TextureWrap::Clamp;
  atlas_->mipmaps = false;
}

Font::~Font() = default;

Result<std::shared_ptr<Font>> Font::Load(const ContentSource& content, const std::string& contentPath) {
  const Result<std::string> read = content.Read(contentPath);
  if (!read) return Error{"ui.font", "cannot read font " + contentPath + " (" + read.error().message + ")"};
  const std::string& b = read.value();
  std::vector<std::uint8_t> bytes(b.begin(), b.end());
  const std::size_t slash = contentPath.rfind('/');
  return FromBytes(std::move(bytes), slash == std::string::npos ? contentPath : contentPath.substr(slash + 1));
}

Result<std::shared_ptr<Font>> Font::FromBytes(std::vector<std::uint8_t> bytes, std::string name) {
  std::shared_ptr<Font> f(new Font());
  Impl& d = *f->impl_;
  // stbtt_InitFont keeps a pointer to these bytes, so they must be in their final place first and
  // stay unchanged as long as the font lives.
  d.data = std::move(bytes);
  const int offset = d.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(d.data.data(), 0);
  if (offset < 0 || !TablesInside(d.data, offset) || stbtt_InitFont(&d.info, d.data.data(), offset) == 0) {
    return Error{"ui.font", name + " is not a TrueType font"};
  }
  stbtt_GetFontVMetrics(&d.info, &d.ascent, &d.descent, &d.lineGap);
  // Scale divides by this difference, so zero or less would make the measurements meaningless.
  if (d.ascent - d.descent <= 0) return Error{"ui.font", name + " has no usable vertical metrics"};
  f->name_ = std::move(name);
  d.Reset();
  f->FlushAtlas();
  return f;
}

float Font::Ascent(float size) const { return static_cast<float>(impl_->ascent) * impl_->Scale(size); }
float Font::Descent(float size) const { return static_cast<float>(impl_->descent) * impl_->Scale(size); }
float Font::LineHeight(float size) const {
  const Impl& d = *impl_;
  return static_cast<float>(d.ascent - d.descent + d.lineGap) * d.Scale(size);
}

float Font::Advance(char32_t codepoint, float size) const {
  Impl& d = *impl_;
  auto it = d.advances.find(codepoint);
  // Cached in font units, so one entry serves all sizes and the scale is applied on return.
  if (it == d.advances.end()) {
    int advance = 0;
    int lsb = 0;
    stbtt_GetCodepointHMetrics(&d.info, static_cast<int>(codepoint), &advance, &lsb);
    it = d.advances.emplace(codepoint, advance).first;
  }
  return static_cast<float>(it->second) * d.Scale(size);
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
  // Codepoint 0 stands for no previous character, which is how callers start a line.
  if (left == 0) return 0.0f;
  Impl& d = *impl_;
  const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32U) | right;
  auto it = d.kerning.find(key);
  if (it == d.kerning.end()) {
    it = d.kerning.emplace(key, stbtt_GetCodepointKernAdvance(&d.info, static_cast<int>(left), static_cast<int>(right)))
             .first;
  }
  return static_cast<float>(it->second) * d.Scale(size);
}

// Decodes the codepoint at i and moves i past it; i must be below s.size(). Malformed input gives
// U+FFFD and still advances i, so decoding loops end. The bytes E2 82 AC start with 2, become 0x82
// and end as 0x20AC.
char32_t Font::NextCodepoint(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  int extra = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  }
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // A sequence cut off by the end of the string consumes what is left and counts as one bad
  // character.
  if (i + static_cast<std::size_t>(extra) >= s.size()) {
    i = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char cc = byte(i + static_cast<std::size_t>(k));
    if ((cc & 0xC0) != 0x80) {
      // Stops at the byte that broke the sequence, so that byte is decoded afresh on the next
      // call.
      i += static_cast<std::size_t>(k);
      return 0xFFFD;
    }
    cp = (cp << 6U) | (cc & 0x3FU);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

float Font::MeasureWidth(std::string_view utf8, float size) const {
  float w = 0.0f;
  char32_t prev = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = NextCodepoint(utf8, i);
    w += Kerning(prev, cp, size) + Advance(cp, size);
    prev = cp;
  }
  return w;
}

// Breaks at newlines and, when maxWidth is above 0, before a character that would overflow the
// line. There is at least one line in the result, even for empty text, and callers rely on that
// when they compute lines.size() - 1.
std::vector<TextLine> Font::WrapLines(std::string_view utf8, float size, float maxWidth) const {
  std::vector<TextLine> out;
  const auto push = [&](std::size_t from, std::size_t to) {
    std::string_view line = utf8.substr(from, to - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    // Measured after trimming, so trailing spaces do not shift centred or right-aligned lines.
    out.push_back({std::string(line), MeasureWidth(line, size)});
  };
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t lineStart = 0;
  std::size_t lastSpace = kNone;
  float width = 0.0f;
  char32_t prev = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t at = i;
    const char32_t cp = NextCodepoint(utf8, i);
    if (cp == '\n') {
      push(lineStart, at);
      lineStart = i;
      lastSpace = kNone;
      width = 0.0f;
      prev = 0;
      continue;
    }
    const float w = Kerning(prev, cp, size) + Advance(cp, size);
    // Spaces may hang over the edge because push trims them. at > lineStart keeps at least one
    // character on a line, however narrow it is, and the small tolerance stops rounding from
    // wrapping text in a box of exactly its measured width.
    if (maxWidth > 0.0f && cp != ' ' && at > lineStart && width + w > maxWidth + 1e-3f) {
      if (lastSpace != kNone) {
        // Break at the last space; the space itself is dropped.
        push(lineStart, lastSpace);
        lineStart = lastSpace + 1;
      } else {
        // One word wider than the line: break between characters.
        push(lineStart, at);
        lineStart = at;
      }
      lastSpace = kNone;
      // The current character is already consumed, so the new line is measured up to i. If the d
      // in "ab cd" overflows, the new line starts at the c and its width covers "cd".
      width = MeasureWidth(utf8.substr(lineStart, i - lineStart), size);
      prev = cp;
      continue;
    }
    if (cp == ' ') lastSpace = at;
    width += w;
    prev = cp;
  }
  push(lineStart, utf8.size());
  return out;
}

Vector2 Font::MeasureBlock(std::string_view utf8, float size, float maxWidth) const {
  const std::vector<TextLine> lines = WrapLines(utf8, size, maxWidth);
  float w = 0.0f;
  for (const TextLine& l : lines) w = std::max(w, l.width);
  // The first line takes ascent minus descent and further lines add a full LineHeight. With 20 for
  // the first and a line height of 22, three lines are 20 + 2 * 22 = 64 high.
  const float h = Ascent(size) - Descent(size) + static_cast<float>(lines.size() - 1) * LineHeight(size);
  return {w, h};
}

// The returned reference survives later insertions into the map but not a rebuild, which clears
// it. Finish with it before asking for another glyph.
const AtlasGlyph& Font::Glyph(char32_t codepoint, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  Impl& d = *impl_;
  const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32U) | codepoint;
  if (auto it = d.glyphs.find(key); it != d.glyphs.end()) return it->second;

  const int index = stbtt_FindGlyphIndex(&d.info, static_cast<int>(codepoint));
  const float scale = d.Scale(static_cast<float>(pixelSize));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&d.info, index, scale, scale, &x0, &y0, &x1, &y1);
  int advance = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&d.info, index, &advance, &lsb);
  // Capped to what an empty atlas can hold, so the retry after a rebuild finds room and the
  // recursion ends.
  const int bw = std::min(x1 - x0, kAtlasWidth - 2 * kPad);
  const int bh = std::min(y1 - y0, kAtlasMaxHeight - 2 * kPad);

  AtlasGlyph g;
  g.advance = static_cast<float>(advance) * scale;
  // stb measures y downwards from the baseline and the box measures upwards, so its lower edge is
  // -y1. With y0 -12 and y1 3 the box starts at -3 and is 15 high.
  g.box = {static_cast<float>(x0), static_cast<float>(-y1), static_cast<float>(bw), static_cast<float>(bh)};
  if (bw > 0 && bh > 0) {
    // Starts a new shelf when the row is full. At pen (500, 1) with shelf 20, a glyph 12 wide
    // needs 513 texels, so the pen moves to (1, 22).
    if (d.penX + bw + kPad > kAtlasWidth) {
      d.penX = kPad;
      d.penY += d.shelf + kPad;
      d.shelf = 0;
    }
    while (d.penY + bh + kPad > d.height) {
      if (d.height >= kAtlasMaxHeight) {
        // Full: start over; glyphs in use come back as they are drawn again.
        Log::Info("ui.font_atlas: {} atlas full, rebuilt", name_);
        d.Reset();
        ++generation_;
        return Glyph(codepoint, pixelSize);
      }
      d.Grow();
      ++generation_;
    }
    std::vector<unsigned char> bitmap(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh));
    stbtt_MakeGlyphBitmap(&d.info, bitmap.data(), bw, bh, bw, scale, scale, index);
    for (int r = 0; r < bh; ++r) {
      const int row = d.penY + (bh - 1 - r);  // bitmap rows run downwards, atlas rows upwards
      for (int c = 0; c < bw; ++c) {
        const std::size_t texel =
            (static_cast<std::size_t>(row) * kAtlasWidth + static_cast<std::size_t>(d.penX + c)) * 4;
        d.rgba[texel + 3] =
            bitmap[static_cast<std::size_t>(r) * static_cast<std::size_t>(bw) + static_cast<std::size_t>(c)];
      }
    }
    g.atlasRect = {static_cast<float>(d.penX), static_cast<float>(d.penY), static_cast<float>(bw),
                   static_cast<float>(bh)};
    d.penX += bw + kPad;
    d.shelf = std::max(d.shelf, bh);
    d.dirty = true;
  }
  // Glyphs without pixels, such as a space, are cached as well, since their advance is still
  // needed.
  return d.glyphs.emplace(key, g).first->second;
}

Vector2 Font::atlasSize() const { return {static_cast<float>(kAtlasWidth), static_cast<float>(impl_->height)}; }

void Font::FlushAtlas() {
  Impl& d = *impl_;
  if (!d.dirty) return;
  atlas_->SetPixels(kAtlasWidth, d.height, d.rgba);
  d.dirty = false;
}

}  // namespace host
