#include <gtest/gtest.h>

#include "platform/image/decode.h"
#include "test_pictures.h"

namespace gw::image {
namespace {

using testing::MakeTga;
using testing::MaxDifference;
using testing::TgaForm;

struct TgaCase {
  const char* name;
  TgaForm form;
  int tolerance;
};

class TgaForms : public ::testing::TestWithParam<TgaCase> {};

// The picture as the form can hold it: grey forms keep the red channel, 16-bit forms keep
// 5 bits a channel and 1 bit of alpha, forms without alpha are opaque.
MipLevel Expected(const MipLevel& ref, const TgaForm& f) {
  MipLevel e = ref;
  const uint8_t kind = f.imageType & 7;
  if (kind == 3) {
    e.pixels.resize(size_t{ref.width} * ref.height);
    for (size_t i = 0; i < e.pixels.size(); ++i) e.pixels[i] = ref.pixels[i * 4];
    return e;
  }
  for (size_t i = 0; i < e.pixels.size(); i += 4) {
    if (kind == 2 && f.depth == 16) e.pixels[i + 3] = f.alphaBits && e.pixels[i + 3] >= 128 ? 255 : (f.alphaBits ? 0 : 255);
    if (kind == 2 && f.depth == 24) e.pixels[i + 3] = 255;
  }
  return e;
}

TEST_P(TgaForms, DecodesToTheReferencePicture) {
  const TgaCase& c = GetParam();
  const uint8_t kind = c.form.imageType & 7;
  MipLevel ref = kind == 1 ? testing::PalettePattern(11, 6, c.form.mapColors)
                           : testing::Pattern(11, 6, c.form.depth == 32 || c.form.depth == 16);
  // Runs of equal pixels, some crossing a row end, so RLE forms get run packets too.
  for (size_t i = 4 * 8; i < 4 * 15 && kind != 1; ++i) ref.pixels[i] = ref.pixels[i % 4 + 4 * 8];
  const DecodeResult r = DecodePicture(MakeTga(ref, c.form));
  ASSERT_TRUE(r.ok) << r.error.message;
  EXPECT_EQ(r.format, PictureFormat::kTga);
  EXPECT_EQ(r.image.format, kind == 3 ? PixelFormat::kL8 : PixelFormat::kRGBA8);
  EXPECT_LE(MaxDifference(r.image.levels[0], Expected(ref, c.form)), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Tga, TgaForms,
    ::testing::Values(TgaCase{"Rgb24BottomLeft", {2, 24, false}, 0},
                      TgaCase{"Rgb24TopLeft", {2, 24, true}, 0},
                      TgaCase{"Rgb24RightToLeft", {2, 24, true, true}, 0},
                      TgaCase{"Rgba32", {2, 32, false, false, 8}, 0},
                      TgaCase{"Rgba32TopLeft", {2, 32, true, false, 8}, 0},
                      TgaCase{"Argb1555", {2, 16, false, false, 1}, 8},
                      TgaCase{"Grey8", {3, 8, false}, 0},
                      TgaCase{"Grey8TopLeft", {3, 8, true}, 0},
                      TgaCase{"Rle24", {10, 24, false}, 0},
                      TgaCase{"Rle32TopLeft", {10, 32, true, false, 8}, 0},
                      TgaCase{"RleGrey8", {11, 8, false}, 0},
                      TgaCase{"Mapped8", {1, 8, false, false, 0, 200}, 0},
                      TgaCase{"RleMapped8", {9, 8, true, false, 0, 200}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tga, BrokenPicturesAreRefusedWithTheReason) {
  const MipLevel ref = testing::Pattern(8, 4, true);
  const auto rle = MakeTga(ref, {10, 32, false, false, 8});
  const size_t dataStart = 18 + 3;
  struct Case {
    const char* name;
    testing::Bytes bytes;
    const char* expected;
  };
  std::vector<Case> cases;
  {  // A run packet whose count passes the last pixel.
    testing::Bytes b(rle.begin(), rle.begin() + dataStart);
    b.push_back(0x80 | 0x7F);  // 128 copies of one pixel, the picture has 32
    b.insert(b.end(), {1, 2, 3, 4});
    b.insert(b.end(), 600, 0);
    cases.push_back({"run overruns", b, "overruns"});
  }
  {  // Raw packet running past the end of the file.
    testing::Bytes b(rle.begin(), rle.begin() + dataStart);
    for (int i = 0; i < 5; ++i) b.insert(b.end(), {0x80, 1, 2, 3, 4});
    b.push_back(0x05);
    b.insert(b.end(), {1, 2, 3, 4});
    cases.push_back({"raw packet cut", b, "truncated"});
  }
  {
    auto b = MakeTga(testing::PalettePattern(8, 4, 8), {1, 8, false, false, 0, 8});
    b[5] = 4;  // colour map length: 4 entries, pixels use 8 (the map is still 8 long in data)
    cases.push_back({"bad colour index", b, "colour map holds 0 to 3"});
  }
  {
    auto b = rle;
    b[12] = 0x01, b[13] = 0x24;  // width 9217
    cases.push_back({"huge width", b, "over the limit"});
  }
  {  // Uncompressed data one byte short.
    auto b = MakeTga(ref, {2, 32, false, false, 8});
    b.pop_back();
    cases.push_back({"raw data short", b, "truncated"});
  }
  for (const Case& c : cases) {
    const DecodeResult r = DecodePicture(c.bytes);
    ASSERT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.error.code, kE_MediaNotFound);
    EXPECT_NE(r.error.message.find(c.expected), std::string::npos) << c.name << ": " << r.error.message;
  }
}

}  // namespace
}  // namespace gw::image
