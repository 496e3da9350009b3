/*
 * Checks the BMP reader through DecodePicture. Pictures built by MakeBmp from a reference pattern,
 * in each header, bit-depth and row-order form, must decode to that reference as RGBA8 within a
 * per-form tolerance, and an all-zero alpha channel must read as opaque. Run-length data is traced
 * pixel by pixel. Each malformed file, made by patching header bytes or writing broken run-length
 * codes, must fail with a message that names its reason.
 */
#include <gtest/gtest.h>

#include "platform/image/decode.h"
#include "test_pictures.h"

namespace gw::image {
namespace {

using testing::BmpForm;
using testing::MakeBmp;
using testing::MaxDifference;

struct BmpCase {
  const char* name;
  BmpForm form;
  bool alpha;     // the reference carries alpha that must survive
  int tolerance;  // per channel, for forms with fewer than 8 bits a channel
};

class BmpForms : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpForms, DecodesToTheReferencePicture) {
  const BmpCase& c = GetParam();
  // Forms of 8 bits or fewer store palette indices, so their reference uses 1 << bpp colours: 2
  // for 1-bit, 16 for 4-bit and 256 for 8-bit.
  const bool paletted = c.form.bpp <= 8;
  // Odd sizes exercise row padding and partial bytes of 1- and 4-bit rows.
  const MipLevel ref = paletted ? testing::PalettePattern(13, 7, 1u << c.form.bpp)
                                : testing::Pattern(13, 7, c.alpha);
  const DecodeResult r = DecodePicture(MakeBmp(ref, c.form));
  ASSERT_TRUE(r.ok) << r.error.message;
  EXPECT_EQ(r.format, PictureFormat::kBmp);
  ASSERT_EQ(r.image.format, PixelFormat::kRGBA8);
  EXPECT_EQ(r.image.width(), 13u);
  EXPECT_EQ(r.image.height(), 7u);
  // The 16-bit forms get 4, about half the step of 255 / 31 = 8.2 between the levels of a 5-bit
  // channel; every other form must match exactly.
  EXPECT_LE(MaxDifference(r.image.levels[0], ref), c.tolerance);
}

// Masks in red, green, blue, alpha order, the order the cases' mask lists use (565 puts 0xF800
// first).
constexpr uint32_t kRgbaMasks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

// Form fields go as bit count, info header size (40, 108, 124, or 12 for the core-header cases),
// top-down flag, then compression and channel masks; compression 3 marks the forms that carry
// masks.
INSTANTIATE_TEST_SUITE_P(
    Bmp, BmpForms,
    ::testing::Values(
        BmpCase{"Rgb24BottomUp", {24, 40, false}, false, 0},
        BmpCase{"Rgb24TopDown", {24, 40, true}, false, 0},
        BmpCase{"Xrgb32IsOpaque", {32, 40, false}, false, 0},
        BmpCase{"Rgb555", {16, 40, false}, false, 4},
        BmpCase{"Rgb565Bitfields", {16, 40, false, 3, {0xF800, 0x07E0, 0x001F, 0}}, false, 4},
        BmpCase{"Argb32V5Header", {32, 124, false, 3, {kRgbaMasks[0], kRgbaMasks[1], kRgbaMasks[2], kRgbaMasks[3]}}, true, 0},
        BmpCase{"Argb32V4TopDown", {32, 108, true, 3, {kRgbaMasks[0], kRgbaMasks[1], kRgbaMasks[2], kRgbaMasks[3]}}, true, 0},
        BmpCase{"Palette8", {8, 40, false}, false, 0},
        BmpCase{"Palette8TopDown", {8, 40, true}, false, 0},
        BmpCase{"Palette4", {4, 40, false}, false, 0},
        BmpCase{"Palette1", {1, 40, false}, false, 0},
        BmpCase{"Palette8CoreHeader", {8, 12, false}, false, 0},
        BmpCase{"Rgb24CoreHeader", {24, 12, false}, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bmp, AnAlphaChannelThatIsAllZeroIsTakenAsOpaque) {
  const MipLevel ref = testing::Pattern(4, 3, false);
  BmpForm form{32, 124, false, 3, {kRgbaMasks[0], kRgbaMasks[1], kRgbaMasks[2], kRgbaMasks[3]}};
  MipLevel zeroAlpha = ref;
  // Every fourth byte from index 3 is alpha; with all of them zeroed, the decode must equal the
  // opaque reference with zero difference.
  for (size_t i = 3; i < zeroAlpha.pixels.size(); i += 4) zeroAlpha.pixels[i] = 0;
  const DecodeResult r = DecodePicture(MakeBmp(zeroAlpha, form));
  ASSERT_TRUE(r.ok) << r.error.message;
  EXPECT_EQ(MaxDifference(r.image.levels[0], ref), 0);
}

TEST(Bmp, PaletteIndexBeyondThePaletteIsRefused) {
  // Eight colours are used but the header says the palette holds only four.
  auto bytes = MakeBmp(testing::PalettePattern(8, 2, 8), {8, 40, false});
  // Offset 46 holds the colours-used count; with 4 there, indices 4 to 7 of the pattern fall
  // outside the palette.
  bytes[46] = 4;  // colours used
  const DecodeResult r = DecodePicture(bytes);
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error.code, kE_MediaNotFound);
  EXPECT_NE(r.error.message.find("palette with 4 colours"), std::string::npos) << r.error.message;
}

// A palette BMP (16 colours used) whose pixel data is replaced by run-length data.
testing::Bytes RleBmp(uint32_t bpp, uint32_t w, uint32_t h, const testing::Bytes& data) {
  auto bytes = MakeBmp(testing::PalettePattern(w, h, 16), {bpp, 40, false});
  // Pixel data starts at the offset stored at bytes 10 and 11; everything from there is cut and
  // the run-length codes are appended in its place, so the palette in front stays.
  const uint32_t offset = bytes[10] | bytes[11] << 8;
  bytes.resize(offset);
  // Byte 30 is the compression field: 1 for 8-bit and 2 for 4-bit run-length data.
  bytes[30] = bpp == 8 ? 1 : 2;
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

// The expected picture from palette indices, top row first.
std::vector<uint8_t> FromIndices(const std::vector<uint8_t>& indices) {
  std::vector<uint8_t> out(indices.size() * 4);
  for (size_t i = 0; i < indices.size(); ++i) testing::PaletteColor(indices[i], &out[i * 4]);
  return out;
}

TEST(Bmp, RunLengthEncodedPictures) {
  // RLE8, 4 × 3, bottom row first: a run; a literal with padding and a run; a position jump
  // and a run, then the end code (skipped pixels keep colour 0).
  DecodeResult r = DecodePicture(RleBmp(8, 4, 3, {4, 5, 0, 0,                    //
                                                  0, 3, 1, 2, 3, 0, 1, 9, 0, 0,  //
                                                  0, 2, 1, 0, 2, 10, 0, 1}));
  ASSERT_TRUE(r.ok) << r.error.message;
  // Rows are listed top first, so the last coded row (0 10 10 0, where the jumped-over pixels keep
  // index 0) comes first and the run of four 5s comes last.
  EXPECT_EQ(r.image.levels[0].pixels, FromIndices({0, 10, 10, 0, 1, 2, 3, 9, 5, 5, 5, 5}));
  // RLE4, 8 × 1: a run of alternating indices 1, 2 and a literal 3, 4, 5.
  r = DecodePicture(RleBmp(4, 8, 1, {5, 0x12, 0, 3, 0x34, 0x50, 0, 1}));
  ASSERT_TRUE(r.ok) << r.error.message;
  EXPECT_EQ(r.image.levels[0].pixels, FromIndices({1, 2, 1, 2, 1, 3, 4, 5}));

  struct Case {
    const char* name;
    testing::Bytes bytes;
    const char* expected;
  };
  auto fewColours = RleBmp(8, 4, 1, {4, 9, 0, 1});
  fewColours[46] = 4;  // colours used: 4, the run uses colour 9
  // Each stream breaks one rule: a run or literal wider than the 4-pixel row, pixels on a row
  // after the last one, a jump of 5 columns in a 4-wide picture, an escape byte with nothing after
  // it, or a 4-bit literal of seven nibbles given one byte.
  const Case broken[] = {
      {"run past the row end", RleBmp(8, 4, 2, {5, 1, 0, 1}), "passes the edge"},
      {"literal past the row end", RleBmp(8, 4, 2, {0, 5, 1, 2, 3, 4, 5, 0}), "passes the edge"},
      {"run past the last row", RleBmp(8, 2, 1, {0, 0, 2, 1}), "passes the edge"},
      {"jump outside", RleBmp(8, 4, 2, {0, 2, 5, 0}), "jump"},
      {"cut short", RleBmp(8, 4, 2, {4, 5, 0}), "truncated"},
      {"cut in a literal", RleBmp(4, 8, 1, {0, 7, 0x12}), "truncated"},
      {"bad colour", fewColours, "palette with 4 colours"},
  };
  for (const Case& c : broken) {
    r = DecodePicture(c.bytes);
    ASSERT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.message.find(c.expected), std::string::npos) << c.name << ": " << r.error.message;
  }
}

TEST(Bmp, MalformedHeadersAreRefusedWithTheReason) {
  const MipLevel ref = testing::Pattern(4, 4, false);
  struct Case {
    const char* name;
    size_t offset;  // byte to patch
    uint32_t value;
    const char* expected;
  };
  const Case cases[] = {
      {"header size", 14, 64, "info header size"},
      {"bit count", 28, 7, "bit count"},
      {"RLE with 24 bits", 30, 1, "run-length encoding with a bit count of 24"},
      {"compression", 30, 9, "compression"},
      {"huge width", 18, 9000, "over the limit"},
      {"zero height", 22, 0, "no pixels"},
      {"pixel offset past end", 10, 100000, "truncated"},
  };
  for (const Case& c : cases) {
    auto bytes = MakeBmp(ref, {24, 40, false});
    // Writes the value little-endian over the four bytes at the offset.
    for (int k = 0; k < 4; ++k) bytes[c.offset + k] = static_cast<uint8_t>(c.value >> (8 * k));
    if (c.offset == 28) bytes[29] = 0, bytes[30] = 0;  // bit count is 16 bits wide
    const DecodeResult r = DecodePicture(bytes);
    ASSERT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.message.find(c.expected), std::string::npos) << c.name << ": " << r.error.message;
  }
}

}  // namespace
}  // namespace gw::image
