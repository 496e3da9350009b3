// Pictures of texts drawn with the real text stack and the fonts the project installs
// (scripts/install-deps.sh): every script has its glyphs, lines run from their start in
// their own direction, a missing face falls back, the alpha is straight with white ink,
// the font record is honoured and outside values are refused or clamped.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/image/image.h"
#include "textpicture/text_picture.h"

namespace {

using gw::image::MipLevel;
using gw::textpicture::RenderTextPicture;
using gw::textpicture::TextFont;
using gw::textpicture::TextPictureResult;

uint8_t AlphaAt(const MipLevel& p, uint32_t x, uint32_t y) { return p.pixels[(size_t{y} * p.width + x) * 4 + 3]; }

// Where the ink (alpha of at least half) lies, and the column of its topmost pixel.
struct Ink {
  size_t count = 0;
  int minX = INT_MAX, maxX = -1, minY = INT_MAX, maxY = -1;
  int topX = -1;
  double CentreX() const { return (minX + maxX) / 2.0; }
  double CentreY() const { return (minY + maxY) / 2.0; }
};

Ink InkOf(const MipLevel& p) {
  Ink ink;
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x) {
      if (AlphaAt(p, x, y) < 128) continue;
      ++ink.count;
      if (int(y) < ink.minY) ink.topX = int(x);
      ink.minX = std::min(ink.minX, int(x));
      ink.maxX = std::max(ink.maxX, int(x));
      ink.minY = std::min(ink.minY, int(y));
      ink.maxY = std::max(ink.maxY, int(y));
    }
  return ink;
}

TextPictureResult Draw(std::u16string_view text, const TextFont& font, uint32_t w = 480, uint32_t h = 96) {
  TextPictureResult r = RenderTextPicture(text, font, w, h);
  EXPECT_TRUE(r.ok) << r.error;
  if (r.ok) {
    EXPECT_EQ(r.picture.width, w);
    EXPECT_EQ(r.picture.height, h);
    EXPECT_EQ(r.picture.pixels.size(), size_t{w} * h * 4);
  }
  return r;
}

TextFont Font(std::u16string face, int height = 40, int weight = 400, int style = 0) {
  return TextFont{std::move(face), height, weight, style};
}

TEST(DrawTextPicture, DrawsAccentsCjkAndArabicWithTheirOwnGlyphs) {
  struct Case {
    const char* name;
    std::u16string text;
    std::u16string face;
  };
  const Case cases[] = {
      {"accents", u"Crème brûlée, Ångström, Żółć", u"Arial"},
      {"cjk", u"汉字与日本語のテキスト", u"Arial"},
      {"arabic", u"مرحبا بالعالم", u"Arial"},
      {"unknown face", u"Fallback face", u"No Such Face 9f3c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextPictureResult r = Draw(c.text, Font(c.face));
    // Drawn from real glyphs: no character was left to the boxes of the missing glyph.
    EXPECT_EQ(r.missingGlyphs, 0u);
    const Ink ink = InkOf(r.picture);
    EXPECT_GT(ink.count, 400u);
    EXPECT_GT(ink.maxX - ink.minX, 150);
  }
  // A private-use character no face has is counted (and still drawn, as a box).
  const TextPictureResult none = Draw(u"\U0010FFFD", Font(u"Arial"));
  EXPECT_EQ(none.missingGlyphs, 1u);
  EXPECT_GT(InkOf(none.picture).count, 0u);
}

// A tall letter first, then low ones: the tall one marks where a line starts. The style's
// bits 1-2 align the lines to their start (1), centre (0) or end (2).
TEST(DrawTextPicture, LinesRunInTheirDirectionAndAlignToTheirStart) {
  constexpr int kW = 480;
  struct Case {
    const char* name;
    std::u16string text;
    int alignment;       // style bits 1-2
    bool startsOnRight;  // right-to-left text
  };
  const Case cases[] = {
      {"latin start", u"l ooo ooo", 1, false},  {"latin end", u"l ooo ooo", 2, false},
      {"latin centre", u"l ooo ooo", 0, false}, {"arabic start", u"ا ووو ووو", 1, true},
      {"arabic end", u"ا ووو ووو", 2, true},    {"arabic centre", u"ا ووو ووو", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextPictureResult r = Draw(c.text, Font(u"DejaVu Sans", 40, 400, c.alignment << 1), kW);
    const Ink ink = InkOf(r.picture);
    ASSERT_GT(ink.count, 0u);
    const int span = ink.maxX - ink.minX;
    ASSERT_GT(span, 60);
    // The tall letter is the first of the line in reading order.
    if (c.startsOnRight)
      EXPECT_GT(ink.topX, ink.maxX - span / 4);
    else
      EXPECT_LT(ink.topX, ink.minX + span / 4);
    const bool towardsRight = c.alignment == 0 ? false : (c.alignment == 1) == c.startsOnRight;
    if (c.alignment == 0)
      EXPECT_NEAR(ink.CentreX(), kW / 2.0, 6.0);
    else if (towardsRight)
      EXPECT_GT(ink.maxX, kW - 8);
    else
      EXPECT_LT(ink.minX, 8);
  }
}

TEST(DrawTextPicture, FaceNamesGoThroughFontconfigAliases) {
  // The metric-compatible stand-in for a face the machine lacks draws exactly as itself.
  const TextPictureResult arial = Draw(u"Arial, the same metrics", Font(u"Arial"));
  const TextPictureResult liberation = Draw(u"Arial, the same metrics", Font(u"Liberation Sans"));
  EXPECT_EQ(arial.picture.pixels, liberation.picture.pixels);
  // A face name is never a file: a path is just an unknown family, and falls back.
  const TextPictureResult path = Draw(u"Fallback", Font(u"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"));
  const TextPictureResult unknown = Draw(u"Fallback", Font(u"No Such Face 9f3c"));
  EXPECT_EQ(path.picture.pixels, unknown.picture.pixels);
  EXPECT_GT(InkOf(path.picture).count, 100u);
  // Empty and blank names take the default face.
  const TextPictureResult empty = Draw(u"Fallback", Font(u""));
  const TextPictureResult blank = Draw(u"Fallback", Font(u" , "));
  EXPECT_EQ(empty.picture.pixels, blank.picture.pixels);
  EXPECT_GT(InkOf(empty.picture).count, 100u);
}

// What the text effect's "blend alpha" expects: straight alpha. Every texel is white, so
// filtering between ink and transparent texels never darkens the edge; the alpha carries
// the antialiased coverage.
TEST(DrawTextPicture, StraightAlphaWhiteInkWithAntialiasedEdges) {
  const TextPictureResult r = Draw(u"Soft edges, round shapes: Oo Ss @", Font(u"Arial", 44, 700));
  size_t transparent = 0, opaque = 0, partial = 0;
  for (size_t i = 0; i < r.picture.pixels.size(); i += 4) {
    ASSERT_EQ(r.picture.pixels[i], 255);
    ASSERT_EQ(r.picture.pixels[i + 1], 255);
    ASSERT_EQ(r.picture.pixels[i + 2], 255);
    const uint8_t a = r.picture.pixels[i + 3];
    (a == 0 ? transparent : a == 255 ? opaque : partial)++;
  }
  EXPECT_GT(transparent, opaque);
  EXPECT_GT(opaque, 200u);
  // Antialiased: a good share of the edge pixels are partly covered.
  EXPECT_GT(partial, opaque / 4);
  // An empty text is a fully transparent picture of the requested size.
  const TextPictureResult empty = Draw(u"", Font(u"Arial"), 33, 17);
  EXPECT_EQ(InkOf(empty.picture).count, 0u);
  EXPECT_TRUE(std::all_of(empty.picture.pixels.begin(), empty.picture.pixels.end(), [n = 0](uint8_t v) mutable {
    return (n++ % 4 == 3) ? v == 0 : v == 255;
  }));
}

TEST(DrawTextPicture, HonoursSizeWeightAndItalic) {
  const std::u16string text = u"Hamburgefonts";
  const Ink regular = InkOf(Draw(text, Font(u"Arial", 40, 400)).picture);
  const Ink bold = InkOf(Draw(text, Font(u"Arial", 40, 700)).picture);
  const Ink large = InkOf(Draw(text, Font(u"Arial", 60, 400)).picture);
  EXPECT_GT(bold.count, regular.count * 11 / 10);
  EXPECT_GT(large.maxY - large.minY, (regular.maxY - regular.minY) * 13 / 10);
  // The sign of the height does not matter (record heights may be negative).
  EXPECT_EQ(Draw(text, Font(u"Arial", -40)).picture.pixels, Draw(text, Font(u"Arial", 40)).picture.pixels);
  // Italic (style bit 0) slants the same glyphs.
  const TextPictureResult upright = Draw(text, Font(u"Arial"));
  const TextPictureResult italic = Draw(text, Font(u"Arial", 40, 400, 1));
  EXPECT_NE(upright.picture.pixels, italic.picture.pixels);
  EXPECT_NEAR(double(InkOf(italic.picture).count), double(regular.count), regular.count * 0.25);
  // A weight of 0 is regular; weights past the scale are clamped to its ends.
  EXPECT_EQ(Draw(text, Font(u"Arial", 40, 0)).picture.pixels, upright.picture.pixels);
  EXPECT_EQ(Draw(text, Font(u"Arial", 40, 50000)).picture.pixels, Draw(text, Font(u"Arial", 40, 1000)).picture.pixels);
}

TEST(DrawTextPicture, LinesBreakAtTheWidthAndTheBlockIsCentredVertically) {
  const Ink one = InkOf(Draw(u"One line", Font(u"Arial", 30), 400, 200).picture);
  EXPECT_NEAR(one.CentreY(), 100.0, 8.0);
  const Ink wrapped = InkOf(Draw(u"Several words that cannot fit on one line", Font(u"Arial", 30), 200, 200).picture);
  // At least three lines: more than two line pitches of ink.
  EXPECT_GT(wrapped.maxY - wrapped.minY, 2 * 30 + 15);
  EXPECT_LE(wrapped.maxX, 200);
  EXPECT_NEAR(wrapped.CentreY(), 100.0, 12.0);
  // A block taller than the picture starts at the top and fills it down to the bottom.
  std::u16string tall;
  for (int i = 0; i < 20; ++i) tall += u"Line\n";
  const Ink top = InkOf(Draw(tall, Font(u"Arial", 30), 200, 100).picture);
  EXPECT_LT(top.minY, 12);
  EXPECT_GT(top.maxY, 85);
  // A word longer than the line is not broken: it runs on and is cut at the edge.
  const Ink word = InkOf(Draw(u"Unbreakablewordthatrunsonandon", Font(u"Arial", 30), 200, 200).picture);
  EXPECT_GE(word.maxX, 198);
  EXPECT_LT(word.maxY - word.minY, 40);
}

TEST(DrawTextPicture, DrawsTheSameAfterTheTextStackWasReleased) {
  const TextPictureResult before = Draw(u"Again, 再次, مرة أخرى", Font(u"Arial"));
  gw::textpicture::ReleaseTextStack();
  const TextPictureResult after = Draw(u"Again, 再次, مرة أخرى", Font(u"Arial"));
  EXPECT_EQ(after.missingGlyphs, 0u);
  EXPECT_EQ(before.picture.pixels, after.picture.pixels);
}

TEST(DrawTextPicture, ControlCharactersAndBrokenUtf16AreHarmless) {
  const TextFont font = Font(u"Arial");
  const std::u16string withControls{u'a', u'\0', u'b', u'\x01', u'\x1B', u'c', u'\x7F'};
  EXPECT_EQ(Draw(withControls, font).picture.pixels, Draw(u"abc", font).picture.pixels);
  // A lone surrogate becomes the replacement character, which the faces have.
  const TextPictureResult broken = Draw(std::u16string{u'x', char16_t(0xD800), u'y'}, font);
  EXPECT_EQ(broken.missingGlyphs, 0u);
  EXPECT_GT(InkOf(broken.picture).count, InkOf(Draw(u"xy", font).picture).count);
  // Text is text: markup is drawn as it stands.
  EXPECT_GT(InkOf(Draw(u"<b>x</b>", font).picture).count, InkOf(Draw(u"x", font).picture).count * 3);
}

TEST(DrawTextPicture, OutsideValuesAreRefusedOrClamped) {
  struct Refused {
    const char* name;
    size_t textUnits;
    uint32_t w, h;
  };
  constexpr uint32_t kSide = gw::textpicture::kMaxSide;
  constexpr size_t kText = gw::textpicture::kMaxTextBytes;
  const Refused refused[] = {
      {"zero width", 4, 0, 10},           {"zero height", 4, 10, 0},
      {"too wide", 4, kSide + 1, 10},     {"too tall", 4, 10, kSide + 1},
      {"huge width", 4, UINT32_MAX, 10},  {"text too long", kText + 1, 64, 64},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.name);
    const TextPictureResult r = RenderTextPicture(std::u16string(c.textUnits, u'a'), Font(u"Arial"), c.w, c.h);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.picture.pixels.empty());
  }
  // In UTF-8 bytes: 30000 CJK characters take 90000 bytes.
  EXPECT_FALSE(RenderTextPicture(std::u16string(30000, u'字'), Font(u"Arial"), 64, 64).ok);
  // The limits themselves are accepted.
  EXPECT_TRUE(Draw(std::u16string(kText, u'a'), Font(u"Arial", 8), 64, 64).ok);
  EXPECT_TRUE(Draw(u"wide", Font(u"Arial"), kSide, 1).ok);

  struct Height {
    int height, pixels;
  };
  const Height heights[] = {{0, 32}, {1, 1}, {-40, 40}, {40, 40}, {1024, 1024}, {5000, 1024}, {INT_MAX, 1024}, {INT_MIN, 1024}};
  for (const Height& h : heights) EXPECT_EQ(gw::textpicture::FontPixels(h.height), h.pixels) << h.height;
  EXPECT_EQ(Draw(u"M", Font(u"Arial", INT_MIN), 300, 300).picture.pixels,
            Draw(u"M", Font(u"Arial", 1024), 300, 300).picture.pixels);
  // A very long face name is cut, not refused.
  EXPECT_GT(InkOf(Draw(u"Long name", Font(std::u16string(100000, u'x'))).picture).count, 100u);
}

}  // namespace
