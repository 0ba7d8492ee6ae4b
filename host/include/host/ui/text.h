#pragma once
// Text: a string drawn in a font inside the rectangle, aligned, optionally wrapped at the
// rectangle's width. Text that does not fit overflows the rectangle (it is not clipped). The
// string is UTF-8 and is the caller's to format (fmt::format).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/content/field.h"
#include "host/ui/font.h"
#include "host/ui/graphic.h"

namespace host {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Graphic {
 public:
  std::string text;
  // A .ttf file in the content folder.
  std::string font = "fonts/DejaVuSans.ttf";
  float fontSize = 32.0f;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  // Breaks lines at the rectangle's width; otherwise only at '\n'.
  bool wrap = true;
  // Multiplies the font's line height.
  float lineSpacing = 1.0f;

  // The loaded font (through the user interface's font cache); nullptr when it cannot be loaded
  // or there is no user interface.
  std::shared_ptr<Font> GetFont() const;
  // The text's lines as laid out in the current rectangle; valid until the next call.
  const std::vector<TextLine>& Lines() const;
  // The size the text needs: widest line by the lines' height (canvas units), wrapped at the
  // rectangle's width when wrap is on.
  Vector2 preferredSize() const;

  void Awake() override;
  void Populate(GraphicDrawContext& ctx) const override;

  static void Describe(TypeBuilder<Text>& t);

 private:
  // The last layout, reused while the text, font, size, wrapping and width stay the same.
  struct LayoutCache {
    std::string text;
    std::string font;
    float fontSize = 0.0f;
    float width = -1.0f;
    std::vector<TextLine> lines;
  };
  // Lines() with the font already looked up.
  const std::vector<TextLine>& LinesIn(const Font& f) const;

  UiSystem* ui_ = nullptr;
  mutable LayoutCache cache_;
};

template <>
struct EnumNames<TextAnchor> {
  static std::vector<std::pair<const char*, int>> Get() {
    return {{"UpperLeft", 0},   {"UpperCenter", 1}, {"UpperRight", 2},  {"MiddleLeft", 3}, {"MiddleCenter", 4},
            {"MiddleRight", 5}, {"LowerLeft", 6},   {"LowerCenter", 7}, {"LowerRight", 8}};
  }
};

}  // namespace host
