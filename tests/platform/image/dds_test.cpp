/*
 * Checks the DDS reader through DecodePicture. Uncompressed pixels are built by Pack from a
 * reference pattern and a set of channel masks, and each mask form, whether stated in the header
 * or named by a FourCC code, must decode to RGBA8 within a tolerance set by its narrowest channel.
 * Hand-made DXT1, DXT3 and DXT5 blocks check each colour and alpha mode. Single-channel forms must
 * keep their bytes, stored mip levels must be kept with only the missing tail generated, and
 * broken files must fail with kE_MediaNotFound and their reason.
 */
#include <gtest/gtest.h>

#include "platform/image/decode.h"
#include "test_pictures.h"

namespace gw::image {
namespace {

using testing::Bytes;
using testing::DdsForm;
using testing::MakeDds;
using testing::MaxDifference;

constexpr uint32_t kRgb = 0x40, kAlphaPixels = 0x1, kFourCC = 0x4;

// Packs four characters with the first in the lowest byte, so the code reads as the characters in
// file order.
constexpr uint32_t Code(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

// The reference packed into `bits`-bit pixels with the given masks (rounded), and the
// picture those pixels stand for (the reference quantised and expanded back).
Bytes Pack(const MipLevel& ref, uint32_t bits, const uint32_t (&m)[4]) {
  Bytes out;
  for (size_t i = 0; i < ref.pixels.size(); i += 4) {
    uint32_t v = 0;
    for (int c = 0; c < 4; ++c) {
      if (!m[c]) continue;
      // The lowest set bit gives the shift, and the mask shifted down gives the channel's largest
      // value; zero masks are skipped above, so this loop meets a set bit.
      int shift = 0;
      while (!((m[c] >> shift) & 1)) ++shift;
      const uint32_t max = m[c] >> shift;
      // Scales 0..255 to 0..max, rounding to the nearest value: for 0xF800 (shift 11, max 31) a
      // value of 200 gives (6200 + 127) / 255 = 24, placed in bits 11 to 15.
      v |= ((ref.pixels[i + c] * max + 127) / 255) << shift;
    }
    // Little-endian in bits / 8 bytes, three for the 24-bit form.
    for (uint32_t k = 0; k < bits / 8; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
  }
  return out;
}

// Masks are in red, green, blue, alpha order to match Pack's channel index; fourCC is zero where
// the masks are used.
struct MaskCase {
  const char* name;
  uint32_t pfFlags, fourCC, bits;
  uint32_t masks[4];
  int tolerance;
};

class DdsMaskForms : public ::testing::TestWithParam<MaskCase> {};

TEST_P(DdsMaskForms, DecodesToRgba8) {
  const MaskCase& c = GetParam();
  const bool alpha = c.masks[3] != 0;
  const MipLevel ref = testing::Pattern(5, 3, alpha);
  DdsForm form{5, 3, 0, c.pfFlags, c.fourCC, c.bits, {c.masks[0], c.masks[1], c.masks[2], c.masks[3]}};
  // FourCC forms state no bit count or masks in the header, yet the data is still packed with the
  // case's masks, which the code alone must imply.
  if (c.pfFlags & kFourCC) form.bits = 0, form.masks[0] = form.masks[1] = form.masks[2] = form.masks[3] = 0;
  const DecodeResult r = DecodePicture(MakeDds(form, Pack(ref, c.bits, c.masks)));
  ASSERT_TRUE(r.ok) << r.error.message;
  EXPECT_EQ(r.format, PictureFormat::kDds);
  ASSERT_EQ(r.image.format, PixelFormat::kRGBA8);
  EXPECT_LE(MaxDifference(r.image.levels[0], ref), c.tolerance);
}

// Tolerances follow the narrowest channel: about half a step of 255 / 31 for 5-bit channels, half
// of 17 for 4-bit ones, and 128 for a 1-bit alpha that can only be 0 or 255.
INSTANTIATE_TEST_SUITE_P(
    Dds, DdsMaskForms,
    ::testing::Values(
        MaskCase{"A8R8G8B8", kRgb | kAlphaPixels, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0},
        MaskCase{"X8R8G8B8", kRgb, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}, 0},
        MaskCase{"A8B8G8R8", kRgb | kAlphaPixels, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 0},
        MaskCase{"R8G8B8", kRgb, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}, 0},
        MaskCase{"R5G6B5", kRgb, 0, 16, {0xF800, 0x07E0, 0x001F, 0}, 5},
        MaskCase{"A1R5G5B5", kRgb | kAlphaPixels, 0, 16, {0x7C00, 0x03E0, 0x001F, 0x8000}, 128},
        MaskCase{"A4R4G4B4", kRgb | kAlphaPixels, 0, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}, 9},
        MaskCase{"CodeA8R8G8B8", kFourCC, 21, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0},
        MaskCase{"CodeR5G6B5", kFourCC, 23, 16, {0xF800, 0x07E0, 0x001F, 0}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dds, SingleChannelFormatsKeepTheirBytes) {
  const Bytes data = {0, 1, 127, 128, 200, 255, 3, 4};  // 4 × 2 one-byte or 2 × 2 two-byte pixels
  struct Case {
    DdsForm form;
    PixelFormat format;
  };
  // Each header form is paired with the pixel format it must map to; the bytes must come through
  // unchanged, signed V8U8 included.
  const Case cases[] = {
      {{4, 2, 0, 0x20000, 0, 8, {0xFF, 0, 0, 0}}, PixelFormat::kL8},
      {{4, 2, 0, 0x2, 0, 8, {0, 0, 0, 0xFF}}, PixelFormat::kA8},
      {{2, 2, 0, 0x80000, 0, 16, {0x00FF, 0xFF00, 0, 0}}, PixelFormat::kV8U8},
      {{4, 2, 0, kFourCC, 50, 0, {}}, PixelFormat::kL8},
      {{2, 2, 0, kFourCC, 60, 0, {}}, PixelFormat::kV8U8},
  };
  for (const Case& c : cases) {
    const DecodeResult r = DecodePicture(MakeDds(c.form, data));
    ASSERT_TRUE(r.ok) << r.error.message;
    EXPECT_EQ(r.image.format, c.format) << PixelFormatName(c.format);
    EXPECT_EQ(r.image.levels[0].pixels, data) << PixelFormatName(c.format);
  }
}

// Pixel (x, y) of an RGBA8 level.
std::array<uint8_t, 4> At(const MipLevel& l, uint32_t x, uint32_t y) {
  // Four bytes per pixel, rows width pixels apart; y is widened first so the index is computed in
  // size_t.
  const uint8_t* p = &l.pixels[(size_t{y} * l.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}
using Px = std::array<uint8_t, 4>;

TEST(Dds, Dxt1FourAndThreeColourBlocks) {
  // Block 1: red (0xF800) > blue (0x001F): four colours, index i % 4 at pixel i.
  // Block 2: blue < red: three colours plus transparent black at index 3.
  const Bytes data = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4,
                      0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};
  const DecodeResult r = DecodePicture(MakeDds({8, 4, 0, kFourCC, Code("DXT1"), 0, {}}, data));
  ASSERT_TRUE(r.ok) << r.error.message;
  const MipLevel& l = r.image.levels[0];
  // In four-colour mode index 2 is two thirds of the first end point plus one third of the second,
  // so red and blue give 170, 0, 85, and index 3 the reverse.
  EXPECT_EQ(At(l, 0, 0), (Px{255, 0, 0, 255}));
  EXPECT_EQ(At(l, 1, 0), (Px{0, 0, 255, 255}));
  EXPECT_EQ(At(l, 2, 0), (Px{170, 0, 85, 255}));
  EXPECT_EQ(At(l, 3, 3), (Px{85, 0, 170, 255}));
  // The second block starts at x = 4 with blue as colour 0; its index 2 is the mean of blue and
  // red, 127.5 rounded to 128.
  EXPECT_EQ(At(l, 4, 0), (Px{0, 0, 255, 255}));
  EXPECT_EQ(At(l, 5, 1), (Px{255, 0, 0, 255}));
  EXPECT_EQ(At(l, 6, 2), (Px{128, 0, 128, 255}));
  EXPECT_EQ(At(l, 7, 3), (Px{0, 0, 0, 0}));
}

TEST(Dds, Dxt3AndDxt5Alpha) {
  // Colour half: white end points, all indices 0. DXT3 alpha: nibble i = i.
  const Bytes colour = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  Bytes dxt3 = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
  dxt3.insert(dxt3.end(), colour.begin(), colour.end());
  DecodeResult r = DecodePicture(MakeDds({4, 4, 0, kFourCC, Code("DXT3"), 0, {}}, dxt3));
  ASSERT_TRUE(r.ok) << r.error.message;
  // Each 4-bit alpha i expands as i * 17, so 15 becomes 255.
  for (uint32_t i = 0; i < 16; ++i)
    EXPECT_EQ(At(r.image.levels[0], i % 4, i / 4)[3], i * 17) << i;

  // DXT5, eight-value mode (a0 = 255 > a1 = 0); pixel i gets index i % 8.
  // 3-bit indices 0..7 repeated: bits 0o76543210 twice.
  Bytes dxt5 = {255, 0, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
  dxt5.insert(dxt5.end(), colour.begin(), colour.end());
  // Six-value mode (a0 = 0 <= a1 = 255): index 6 is 0, index 7 is 255.
  Bytes dxt5b = {0, 255, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
  dxt5b.insert(dxt5b.end(), colour.begin(), colour.end());
  dxt5.insert(dxt5.end(), dxt5b.begin(), dxt5b.end());
  r = DecodePicture(MakeDds({8, 4, 0, kFourCC, Code("DXT5"), 0, {}}, dxt5));
  ASSERT_TRUE(r.ok) << r.error.message;
  // Index k from 2 to 7 gives (8 - k) * 255 / 7 rounded, for example 6 * 255 / 7 = 218.6, which
  // becomes 219.
  const uint8_t eight[8] = {255, 0, 219, 182, 146, 109, 73, 36};
  // With a0 = 0 and a1 = 255, indices 2 to 5 step up by 255 / 5 = 51.
  const uint8_t six[8] = {0, 255, 51, 102, 153, 204, 0, 255};
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(At(r.image.levels[0], i % 4, i / 4)[3], eight[i % 8]) << i;
    EXPECT_EQ(At(r.image.levels[0], 4 + i % 4, i / 4)[3], six[i % 8]) << i;
    // Zero colour indices pick the white end point, so red stays 255 whatever the alpha.
    EXPECT_EQ(At(r.image.levels[0], i % 4, i / 4)[0], 255);
  }
}

TEST(Dds, SizesThatAreNotMultiplesOfFourUsePartialBlocks) {
  Bytes data;
  // A 5 × 7 picture needs ceil(5 / 4) × ceil(7 / 4) = 2 × 2 blocks of 8 bytes.
  for (int b = 0; b < 4; ++b)  // 2 × 2 blocks of solid red for a 5 × 7 picture
    data.insert(data.end(), {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0});
  const DecodeResult r = DecodePicture(MakeDds({5, 7, 0, kFourCC, Code("DXT1"), 0, {}}, data));
  ASSERT_TRUE(r.ok) << r.error.message;
  EXPECT_EQ(r.image.width(), 5u);
  EXPECT_EQ(r.image.height(), 7u);
  EXPECT_EQ(At(r.image.levels[0], 4, 6), (Px{255, 0, 0, 255}));
}

// A 4 × 4 A8R8G8B8 DDS whose levels are solid colours 10, 20, 30 (grey), `levels` of them.
Bytes SolidLevels(uint32_t size, uint32_t levels) {
  Bytes data;
  for (uint32_t i = 0; i < levels; ++i) {
    // Sides halve down to 1: size 4 with 3 levels stores 4 × 4, 2 × 2 and 1 × 1 pixels of grey 10,
    // 20 and 30.
    const uint32_t side = std::max(size >> i, 1u);
    for (uint32_t p = 0; p < side * side; ++p)
      data.insert(data.end(), {uint8_t(10 * (i + 1)), uint8_t(10 * (i + 1)), uint8_t(10 * (i + 1)), 255});
  }
  DdsForm form{size, size, levels, kRgb | kAlphaPixels, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
  return MakeDds(form, data);
}

TEST(Dds, OwnMipLevelsAreKeptAndMissingOnesGenerated) {
  // Complete chain: 4 × 4, 2 × 2, 1 × 1 kept as stored (a box filter would give 10, not 20).
  DecodeResult r = DecodePicture(SolidLevels(4, 3), {MipMode::kFullChain});
  ASSERT_TRUE(r.ok) << r.error.message;
  ASSERT_EQ(r.image.MipCount(), 3u);
  EXPECT_EQ(r.image.levels[1].width, 2u);
  EXPECT_EQ(r.image.levels[1].pixels[0], 20);
  EXPECT_EQ(r.image.levels[2].pixels[0], 30);
  // One level asked for: only the picture itself.
  r = DecodePicture(SolidLevels(4, 3), {MipMode::kOneLevel});
  ASSERT_TRUE(r.ok) << r.error.message;
  EXPECT_EQ(r.image.MipCount(), 1u);
  // Partial chain: 8 × 8 and 4 × 4 stored, 2 × 2 and 1 × 1 generated from the 4 × 4.
  r = DecodePicture(SolidLevels(8, 2), {MipMode::kFullChain});
  ASSERT_TRUE(r.ok) << r.error.message;
  ASSERT_EQ(r.image.MipCount(), 4u);
  // The stored 4 × 4 holds 20, and the 2 × 2 and 1 × 1 are box-filtered from it, so they stay 20.
  EXPECT_EQ(r.image.levels[1].pixels[0], 20);
  EXPECT_EQ(r.image.levels[3].width, 1u);
  EXPECT_EQ(r.image.levels[3].pixels[0], 20);
}

TEST(Dds, BrokenFilesAreRefusedWithTheReason) {
  const Bytes four(64, 0);
  const DdsForm argb{4, 4, 0, kRgb | kAlphaPixels, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
  struct Case {
    const char* name;
    Bytes bytes;
    const char* expected;
  };
  std::vector<Case> cases;
  DdsForm f = argb;
  f.caps2 = 0x200 | 0xFC00;
  cases.push_back({"cube map", MakeDds(f, four), "cube"});
  f = argb;
  f.caps2 = 0x200000;
  cases.push_back({"volume", MakeDds(f, four), "volume"});
  cases.push_back({"DX10", MakeDds({4, 4, 0, kFourCC, Code("DX10"), 0, {}}, four), "DX10"});
  cases.push_back({"ATI2", MakeDds({4, 4, 0, kFourCC, Code("ATI2"), 0, {}}, four), "unsupported"});
  // A 4 × 4 level of four-byte pixels needs 64 bytes.
  cases.push_back({"short level", MakeDds(argb, Bytes(63, 0)), "truncated"});
  f = argb;
  f.mipCount = 3;
  // Three levels need 64 + 16 + 4 bytes, so 80 leaves the 1 × 1 level without its data.
  cases.push_back({"missing mip", MakeDds(f, Bytes(64 + 16, 0)), "truncated"});
  f = argb;
  f.width = 8193;
  cases.push_back({"huge", MakeDds(f, four), "over the limit"});
  Bytes badHeader = MakeDds(argb, four);
  badHeader[4] = 100;
  cases.push_back({"header size", badHeader, "header size"});
  // Only the first 60 bytes, which lie inside the header.
  cases.push_back({"header cut", Bytes(badHeader.begin(), badHeader.begin() + 60), "truncated"});
  for (const Case& c : cases) {
    const DecodeResult r = DecodePicture(c.bytes);
    ASSERT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.error.code, kE_MediaNotFound);
    EXPECT_NE(r.error.message.find(c.expected), std::string::npos) << c.name << ": " << r.error.message;
  }
}

}  // namespace
}  // namespace gw::image
