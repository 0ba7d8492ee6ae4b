/*
 * Lays out a string inside the element's rectangle and draws one quad for each visible glyph. The
 * font comes from UiSystem by name and does the wrapping, while LinesIn caches the wrapped lines
 * for both measuring and drawing. Populate places the lines by alignment, asks the font for glyphs
 * at their on-screen pixel size and maps the quads to the screen. Positions are in canvas units
 * with y pointing up, so later lines have lower baselines.
 */
#include "host/ui/text.h"

#include <algorithm>
#include <cmath>

#include "host/content/type_registry.h"
#include "host/render/texture.h"
#include "host/scene/world.h"
#include "host/ui/rect_transform.h"
#include "host/ui/ui_system.h"

namespace host {

void Text::Describe(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text);
  t.Field("font", &Text::font);
  t.Field("fontSize", &Text::fontSize);
  t.Field("alignment", &Text::alignment);
  t.Field("wrap", &Text::wrap);
  t.Field("lineSpacing", &Text::lineSpacing);
}

void Text::Awake() {
  Graphic::Awake();
  ui_ = world().GetService<UiSystem>();
}

std::shared_ptr<Font> Text::GetFont() const {
  // Falls back to a lookup so the font can be asked for before Awake has stored the service.
  UiSystem* ui = ui_ != nullptr ? ui_ : world().GetService<UiSystem>();
  return ui != nullptr ? ui->GetFont(font) : nullptr;
}

const std::vector<TextLine>& Text::Lines() const {
  static const std::vector<TextLine> kNone;
  const std::shared_ptr<Font> f = GetFont();
  if (!f || fontSize <= 0.0f) return kNone;
  return LinesIn(*f);
}

const std::vector<TextLine>& Text::LinesIn(const Font& f) const {
  const RectTransform* rt = rectTransform();
  const float width = wrap && rt != nullptr ? rt->rect().width : 0.0f;
  // A zero-width rectangle would put every character on a line of its own; treat it as unwrapped.
  const float w = width > 0.0f ? width : 0.0f;
  LayoutCache& c = cache_;
  // These four inputs decide the line breaks; a new setting that affects wrapping has to join this
  // comparison. lineSpacing is left out because it only changes where lines are placed. The
  // returned reference shows new content after the next call with changed inputs.
  if (c.width != w || c.fontSize != fontSize || c.text != text || c.font != font) {
    c.lines = f.WrapLines(text, fontSize, w);
    c.text = text;
    c.font = font;
    c.fontSize = fontSize;
    c.width = w;
  }
  return c.lines;
}

Vector2 Text::preferredSize() const {
  const std::shared_ptr<Font> f = GetFont();
  if (!f || fontSize <= 0.0f) return {};
  const std::vector<TextLine>& lines = LinesIn(*f);
  float w = 0.0f;
  for (const TextLine& l : lines) w = std::max(w, l.width);
  // lineSpacing stretches the steps between lines but not the first line. WrapLines returns at
  // least one line, so the subtraction does not wrap around.
  const float h = f->Ascent(fontSize) - f->Descent(fontSize) +
                  static_cast<float>(lines.size() - 1) * f->LineHeight(fontSize) * lineSpacing;
  return {w, h};
}

void Text::Populate(GraphicDrawContext& ctx) const {
  if (text.empty() || fontSize <= 0.0f) return;
  const std::shared_ptr<Font> f = GetFont();
  if (!f) return;
  const Rect r = rectTransform()->rect();
  const std::vector<TextLine>& lines = LinesIn(*f);
  // Rasterise at the size the text covers on screen, then scale quads back to canvas units.
  const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * ctx.pixelsPerUnit)));
  // Font size 16 at 1.5 pixels per unit rasterises at 24 with k 2/3, so a glyph 12 texels wide
  // becomes 8 units, which is 12 pixels on screen again.
  const float k = fontSize / static_cast<float>(pixelSize);
  const float ascent = f->Ascent(fontSize);
  const float lineHeight = f->LineHeight(fontSize) * lineSpacing;
  const float blockHeight = ascent - f->Descent(fontSize) + static_cast<float>(lines.size() - 1) * lineHeight;
  // Alignment values run row by row through a 3x3 grid: 5 gives row 1 and column 2, middle right.
  const int a = static_cast<int>(alignment);
  const int row = a / 3;     // 0 upper, 1 middle, 2 lower
  const int column = a % 3;  // 0 left, 1 centre, 2 right
  float top = r.yMax();
  if (row == 1) top = r.center().y + blockHeight * 0.5f;
  // Measures up from the bottom edge by the block's height, so the last line's descent rests on
  // that edge.
  if (row == 2) top = r.yMin() + blockHeight;

  Color c = drawColor();
  c.a *= ctx.alpha;
  const Color32 c32(c);
  const Texture* atlas = f->atlas().get();
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const TextLine& line = lines[j];
    const float baseline = top - ascent - static_cast<float>(j) * lineHeight;
    float pen = r.xMin();
    if (column == 1) pen = r.center().x - line.width * 0.5f;
    if (column == 2) pen = r.xMax() - line.width;
    char32_t prev = 0;
    for (std::size_t i = 0; i < line.text.size();) {
      const char32_t cp = Font::NextCodepoint(line.text, i);
      // Kerning and advance use fontSize, as the measured line width does, so centred and
      // right-aligned lines end where expected.
      pen += f->Kerning(prev, cp, fontSize);
      prev = cp;
      const AtlasGlyph& g = f->Glyph(cp, pixelSize);
      if (g.atlasRect.width > 0.0f) {
        // Read after Glyph, which may have grown the atlas; a height taken earlier would give
        // wrong v coordinates.
        const Vector2 atlasSize = f->atlasSize();
        const float x0 = pen + g.box.x * k;
        const float y0 = baseline + g.box.y * k;
        const float x1 = x0 + g.box.width * k;
        const float y1 = y0 + g.box.height * k;
        const Vector2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        Vector2 corners[4];
        LocalToScreen(local, corners);
        // Whole-pixel glyph origins: texels land on pixels and edges stay sharp.
        const Vector2 snap{std::round(corners[0].x) - corners[0].x, std::round(corners[0].y) - corners[0].y};
        // Shifting the four corners by the same amount keeps the quad's size and shape, and pen is
        // untouched, so rounding does not build up along the line.
        for (Vector2& corner : corners) corner += snap;
        const float u0 = g.atlasRect.xMin() / atlasSize.x;
        const float u1 = g.atlasRect.xMax() / atlasSize.x;
        const float v0 = g.atlasRect.yMin() / atlasSize.y;
        const float v1 = g.atlasRect.yMax() / atlasSize.y;
        const Vector2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        ctx.list.AddQuad(corners, uvs, c32, atlas, ctx.clip);
      }
      // Glyphs without a quad, such as spaces, still move the pen.
      pen += f->Advance(cp, fontSize);
    }
  }
}

}  // namespace host
