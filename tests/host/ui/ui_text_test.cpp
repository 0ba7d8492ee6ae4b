// Fonts and text: measuring, wrapping, decoding, drawing through the glyph atlas.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/content/content_source.h"
#include "host/render/texture.h"
#include "host/ui/font.h"
#include "host/ui/text.h"
#include "ui_fixture.h"

namespace host::test {
namespace {

// Exercises Font directly, then through the Text component and the overlay draw list. Most font
// tests share one regular face, loaded on first use from the source content folder, while the
// atlas test loads the bold face for itself. Expected widths are derived from the font's own
// measurements rather than fixed numbers, so the wrapping checks rest on MeasureWidth being right.
const ContentSource& SourceContent() {
  static const FolderContentSource content(STAMP_SOURCE_CONTENT_DIR);
  return content;
}

// The static initialiser runs once, so a failed load is reported in the first test that asks and
// every later call returns null. Callers therefore assert the pointer before using it.
std::shared_ptr<Font> Sans() {
  static std::shared_ptr<Font> font = [] {
    auto r = Font::Load(SourceContent(), "fonts/DejaVuSans.ttf");
    EXPECT_TRUE(r) << r.error().message;
    return r ? r.value() : nullptr;
  }();
  return font;
}

TEST(UiFont, MeasuresInProportionToTheSize) {
  auto f = Sans();
  ASSERT_TRUE(f);
  const float w20 = f->MeasureWidth("Stamp Rally", 20);
  EXPECT_GT(w20, 50);
  EXPECT_NEAR(f->MeasureWidth("Stamp Rally", 40), 2 * w20, 1e-3f);
  EXPECT_LT(f->MeasureWidth("iii", 20), f->MeasureWidth("WWW", 20));
  EXPECT_FLOAT_EQ(f->MeasureWidth("", 20), 0);
  // The size spans ascender to descender.
  EXPECT_NEAR(f->Ascent(32) - f->Descent(32), 32, 1e-3f);
  // Line height may add a gap between lines, so it is bounded from below only.
  EXPECT_GE(f->LineHeight(32), 32);
}

TEST(UiFont, WrapsAtWordsThenAtCharacters) {
  auto f = Sans();
  ASSERT_TRUE(f);
  const std::string text = "the quick brown fox jumps over the lazy dog";
  // The extra unit keeps rounding from pushing "brown" to the next line, yet is too small to let "
  // fox" in.
  const float maxWidth = f->MeasureWidth("the quick brown", 20) + 1;
  const std::vector<TextLine> lines = f->WrapLines(text, 20, maxWidth);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "the quick brown");
  std::string joined;
  for (const TextLine& l : lines) {
    EXPECT_LE(l.width, maxWidth) << l.text;
    EXPECT_NEAR(l.width, f->MeasureWidth(l.text, 20), 1e-3f);
    EXPECT_NE(l.text.front(), ' ');
    // One space is put back per break, so a lost word or a space left at a line end would make the
    // result differ from the input.
    joined += (joined.empty() ? "" : " ") + l.text;
  }
  EXPECT_EQ(joined, text);  // nothing lost, spaces only at the breaks

  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  // Room for two W but not three, so five of them split as 2 + 2 + 1.
  const float wW = f->MeasureWidth("WW", 20) + 0.5f;
  const Case cases[] = {
      {"one\ntwo", 0, {"one", "two"}},   // breaks without a width
      {"a\n\nb", 1000, {"a", "", "b"}},  // empty lines kept
      {"WWWWW", wW, {"WW", "WW", "W"}},  // a word wider than the line
      {"WW WW", 0, {"WW WW"}},           // no width: no wrapping
      {"", 100, {""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const TextLine& l : f->WrapLines(c.text, 20, c.width)) got.push_back(l.text);
    EXPECT_EQ(got, c.lines) << c.text;
  }
  const Vector2 block = f->MeasureBlock("one\ntwo", 20, 0);
  // The first line counts as the font size and each further line adds one line height: two lines
  // at size 20 give 20 + LineHeight(20).
  EXPECT_NEAR(block.y, 20 + f->LineHeight(20), 1e-3f);
  EXPECT_NEAR(block.x, std::max(f->MeasureWidth("one", 20), f->MeasureWidth("two", 20)), 1e-3f);
}

TEST(UiFont, DecodesUtf8AndReplacesBadBytes) {
  const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF\xE2\x82";
  std::vector<char32_t> got;
  // NextCodepoint moves i itself. It has to advance on bad bytes too, or this loop would not end.
  // The lone FF gives one replacement, and the cut-off pair E2 82 gives one for both bytes.
  for (std::size_t i = 0; i < s.size();) got.push_back(Font::NextCodepoint(s, i));
  EXPECT_EQ(got, (std::vector<char32_t>{U'a', 0xE9, 0x20AC, 0x1F600, 0xFFFD, 0xFFFD}));
}

TEST(UiFont, RefusesWhatIsNotAFont) {
  auto missing = Font::Load(SourceContent(), "fonts/nonexistent.ttf");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, "ui.font");
  EXPECT_NE(missing.error().message.find("fonts/nonexistent.ttf"), std::string::npos) << missing.error().message;
  auto junk = Font::FromBytes({1, 2, 3, 4, 5, 6, 7, 8}, "junk.ttf");
  ASSERT_FALSE(junk);
  EXPECT_EQ(junk.error().code, "ui.font");
  EXPECT_FALSE(Font::FromBytes({}, "empty.ttf"));
  // A real font cut short: its tables point past the end.
  std::ifstream in(std::filesystem::path(STAMP_SOURCE_CONTENT_DIR) / "fonts/DejaVuSans.ttf", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Also catches a file that did not open; with fewer bytes the resize would pad with zeros
  // instead of cutting.
  ASSERT_GT(bytes.size(), 4096u);
  bytes.resize(4096);
  auto cut = Font::FromBytes(std::move(bytes), "cut.ttf");
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().code, "ui.font");
}

TEST(UiFont, AtlasHoldsGlyphsAndGrowsWhenFull) {
  auto r = Font::Load(SourceContent(), "fonts/DejaVuSans-Bold.ttf");
  ASSERT_TRUE(r);
  Font& f = *r.value();
  // The reference is held while the space is looked up below, so adding a glyph must not move
  // entries already cached.
  const AtlasGlyph& g = f.Glyph(U'A', 40);
  EXPECT_GT(g.atlasRect.width, 10);
  EXPECT_GT(g.advance, 10);
  EXPECT_EQ(&f.Glyph(U'A', 40), &g);                // cached
  EXPECT_EQ(f.Glyph(U' ', 40).atlasRect.width, 0);  // nothing to draw, still an advance
  f.FlushAtlas();
  // Some coverage landed where the glyph sits.
  const Texture& atlas = *f.atlas();
  int covered = 0;
  for (int y = 0; y < static_cast<int>(g.atlasRect.height); ++y) {
    for (int x = 0; x < static_cast<int>(g.atlasRect.width); ++x) {
      // Coverage is read from the alpha channel; each pixel above half adds one.
      covered += atlas.GetPixel(static_cast<int>(g.atlasRect.x) + x, static_cast<int>(g.atlasRect.y) + y).a > 128;
    }
  }
  EXPECT_GT(covered, 50);
  const std::uint64_t before = f.atlasGeneration();
  // Large capitals force the atlas to grow. The glyph reference from above is not used after this
  // point.
  for (char32_t c = U'A'; c <= U'Z'; ++c) f.Glyph(c, 200);
  EXPECT_GT(f.atlasGeneration(), before);
  EXPECT_GT(f.atlasSize().y, 256);
}

using UiText = UiFixture;

TEST_F(UiText, TextComponentWrapsInItsRectangleAndDraws) {
  RectTransform* rt = Element("Label", {0, 0}, {150, 200});
  auto* text = rt->gameObject().AddComponent<Text>();
  text->fontSize = 20;
  text->text = "Stamp every cell of the zone";
  const std::vector<TextLine> lines = text->Lines();
  ASSERT_GE(lines.size(), 2u);
  for (const TextLine& l : lines) EXPECT_LE(l.width, 150);
  const Vector2 pref = text->preferredSize();
  EXPECT_LE(pref.x, 150);
  // A lower bound: n lines are taller than n - 1 times the font size.
  EXPECT_GT(pref.y, 20 * static_cast<float>(lines.size() - 1));
  text->wrap = false;
  // The sentence has no line break of its own, so without wrapping it stays whole even though it
  // is wider than the rectangle.
  EXPECT_EQ(text->Lines().size(), 1u);

  // Drawn: one quad per visible glyph, all from the atlas, inside the rectangle horizontally.
  text->wrap = true;
  text->text = "Hi all";
  text->alignment = TextAnchor::MiddleCenter;
  OverlayDrawList list;
  ui.BuildOverlay(list);
  // All glyphs share the atlas texture, so they fit in one command.
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].indexCount, 5u * 6u);  // the space draws nothing
  EXPECT_EQ(list.commands[0].texture, text->GetFont()->atlas().get());
  float lo = 1e9f, hi = -1e9f;
  for (const OverlayVertex& v : list.vertices) {
    lo = std::min(lo, v.position.x);
    hi = std::max(hi, v.position.x);
  }
  // The rectangle is 150 wide around x = 360, so it spans 360 - 75 = 285 to 360 + 75 = 435.
  EXPECT_GT(lo, 285);
  EXPECT_LT(hi, 435);
  EXPECT_NEAR((lo + hi) / 2, 360, 3);  // centred
  EXPECT_GT(text->GetFont()->atlas()->version(), 0u);
}

// The warning is tied to the font name, not to the build: two builds with one bad name log once,
// and a new bad name logs again. The count is cumulative, hence 2 at the end.
TEST_F(UiText, MissingFontIsReportedOnceAndDrawsNothing) {
  LogCapture log;
  auto* text = Element("Label", {0, 0}, {150, 50})->gameObject().AddComponent<Text>();
  text->font = "fonts/none.ttf";
  text->text = "x";
  OverlayDrawList list;
  ui.BuildOverlay(list);
  ui.BuildOverlay(list);
  EXPECT_TRUE(list.commands.empty());
  EXPECT_EQ(log.Count(LogLevel::Warning, "ui.font"), 1u);
  text->font = "../../etc/passwd";
  ui.BuildOverlay(list);
  EXPECT_EQ(log.Count(LogLevel::Warning, "ui.font"), 2u);
}

}  // namespace
}  // namespace host::test
