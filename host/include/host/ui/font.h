#pragma once
// Font: a TrueType font (stb_truetype) that measures and wraps text and rasterises glyphs into one
// growing atlas texture (white, coverage in alpha; row 0 at the bottom).
//
// Sizes are the font size in the caller's units (canvas units): the distance from the highest
// ascender to the lowest descender. Glyphs are rasterised per whole pixel size, so text drawn at
// the size it is laid out at keeps crisp edges.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/core/result.h"
#include "host/ui/rect.h"

namespace host {

class ContentSource;
class Texture;

// One line of laid-out text: the bytes of the line (without the break) and its width.
struct TextLine {
  std::string text;
  float width = 0.0f;
};

// A glyph's place in the atlas and its box relative to the pen on the baseline, in pixels of the
// size it was rasterised at (y up).
struct AtlasGlyph {
  Rect atlasRect;  // texels, row 0 at the bottom
  Rect box;        // pixels from the pen position, y up
  float advance = 0.0f;
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Reads a .ttf file from `content`. Fails with "ui.font" when it is missing or not a font.
  static Result<std::shared_ptr<Font>> Load(const ContentSource& content, const std::string& contentPath);
  static Result<std::shared_ptr<Font>> FromBytes(std::vector<std::uint8_t> bytes, std::string name);

  const std::string& name() const { return name_; }
  // Distances from the baseline for a font size: ascent up (positive), descent down (negative).
  float Ascent(float size) const;
  float Descent(float size) const;
  // Baseline to baseline.
  float LineHeight(float size) const;
  // The width of one line of UTF-8 text (no breaks), kerning included.
  float MeasureWidth(std::string_view utf8, float size) const;
  // Splits at line breaks ('\n') and, when maxWidth > 0, before words that would pass maxWidth
  // (a single word wider than maxWidth is split between characters).
  std::vector<TextLine> WrapLines(std::string_view utf8, float size, float maxWidth) const;
  // The size of the wrapped block: the widest line by (ascent - descent) plus a line height for
  // every further line.
  Vector2 MeasureBlock(std::string_view utf8, float size, float maxWidth) const;

  // Advance and kerning for laying out glyph by glyph (size in the caller's units).
  float Advance(char32_t codepoint, float size) const;
  float Kerning(char32_t left, char32_t right, float size) const;

  // The glyph rasterised at a whole pixel size (1..512); adds it to the atlas when new. A full
  // atlas grows, which changes every glyph's uv: callers that cache uvs compare atlasGeneration().
  const AtlasGlyph& Glyph(char32_t codepoint, int pixelSize);
  // The atlas texture; glyphs added since the last FlushAtlas are in it only after the next one.
  const std::shared_ptr<Texture>& atlas() const { return atlas_; }
  // Copies newly rasterised glyphs into the atlas texture (once per frame, after laying out).
  void FlushAtlas();
  std::uint64_t atlasGeneration() const { return generation_; }
  // The atlas size in texels as glyphs are placed now (the texture catches up at FlushAtlas).
  Vector2 atlasSize() const;

  // Decodes the next code point of UTF-8 at `i` and advances `i`; invalid bytes give U+FFFD.
  static char32_t NextCodepoint(std::string_view utf8, std::size_t& i);

 private:
  Font();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string name_;
  std::shared_ptr<Texture> atlas_;
  std::uint64_t generation_ = 0;
};

}  // namespace host
