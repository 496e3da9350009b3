/*
 * DecodePicture is checked here on JPEG and PNG input: every picture it accepts must come back as
 * an RGBA8 level, and every broken one must be refused with kE_MediaNotFound and a message naming
 * the reason. JPEGs come from EncodeJpeg or a fixture file. PNGs come from EncodePng or from
 * MakePng, which lets a case set colour type, bit depth, extra chunks and interlacing byte by
 * byte. Lossy results are compared against a tolerance with MaxDifference, while lossless ones
 * must match exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/image/decode.h"
#include "platform/image/encode.h"
#include "test_pictures.h"

namespace gw::image {
namespace {

using testing::Bytes;
using testing::MakePng;
using testing::MaxDifference;

// A smooth picture (JPEG keeps it within a few levels): red grows to the right, green
// downwards, so a flipped or mirrored decode shows.
MipLevel Gradient(uint32_t w, uint32_t h) {
  MipLevel l{w, h, std::vector<uint8_t>(size_t{w} * h * 4)};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &l.pixels[(size_t{y} * w + x) * 4];
      // The divisions map the ends of each axis to 0 and 255 and spread the columns between them
      // evenly; for w = 48, x = 24 gives 24 * 255 / 47 = 130. Both w and h must be at least 2.
      p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
      p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
      p[2] = 128;
      p[3] = 255;
    }
  return l;
}

TEST(Jpeg, BaselineProgressiveAndGreyDecodeToRgba8) {
  const MipLevel ref = Gradient(48, 32);
  // The baseline and the progressive encoding of the same picture both go through DecodePicture,
  // and each must land within 12 levels of the source on every channel at quality 95.
  for (bool progressive : {false, true}) {
    const EncodeResult jpeg = EncodeJpeg(ref, PixelFormat::kRGBA8, 95, progressive);
    ASSERT_TRUE(jpeg.ok) << jpeg.error.message;
    const DecodeResult r = DecodePicture(jpeg.bytes);
    ASSERT_TRUE(r.ok) << r.error.message;
    EXPECT_EQ(r.format, PictureFormat::kJpeg);
    EXPECT_EQ(r.image.format, PixelFormat::kRGBA8);
    EXPECT_LE(MaxDifference(r.image.levels[0], ref), 12) << "progressive " << progressive;
  }
  // A single-channel picture, one byte a pixel, with values 0, 2, ... 254, so each of its 128
  // pixels differs.
  MipLevel grey{16, 8, std::vector<uint8_t>(16 * 8)};
  for (size_t i = 0; i < grey.pixels.size(); ++i) grey.pixels[i] = static_cast<uint8_t>(i * 2);
  const EncodeResult jpeg = EncodeJpeg(grey, PixelFormat::kL8, 100);
  ASSERT_TRUE(jpeg.ok) << jpeg.error.message;
  const DecodeResult r = DecodePicture(jpeg.bytes);
  ASSERT_TRUE(r.ok) << r.error.message;
  ASSERT_EQ(r.image.format, PixelFormat::kRGBA8);
  // The grey JPEG still decodes to RGBA8: red tracks the source within 4 levels, green equals red,
  // and alpha is 255.
  for (size_t i = 0; i < grey.pixels.size(); ++i) {
    EXPECT_NEAR(r.image.levels[0].pixels[i * 4], grey.pixels[i], 4) << i;
    EXPECT_EQ(r.image.levels[0].pixels[i * 4 + 1], r.image.levels[0].pixels[i * 4]);
    EXPECT_EQ(r.image.levels[0].pixels[i * 4 + 3], 255);
  }
}

TEST(Jpeg, CmykPictureIsConvertedToRgb) {
  // An Adobe-style CMYK JPEG (inverted values): left half red, right half blue.
  const Bytes bytes = testing::ReadFile(testing::FixturePath("cmyk_red_blue.jpg"));
  ASSERT_FALSE(bytes.empty());
  const DecodeResult r = DecodePicture(bytes);
  ASSERT_TRUE(r.ok) << r.error.message;
  const MipLevel& l = r.image.levels[0];
  // Both samples lie on row 4, one 2 pixels from the left edge and one 3 from the right, well
  // inside each half of the picture.
  const uint8_t* left = &l.pixels[(size_t{4} * l.width + 2) * 4];
  const uint8_t* right = &l.pixels[(size_t{4} * l.width + l.width - 3) * 4];
  // Red and blue are checked on both sides, so a result with its halves or its red and blue
  // swapped fails.
  EXPECT_GT(left[0], 220);
  EXPECT_LT(left[2], 35);
  EXPECT_LT(right[0], 35);
  EXPECT_GT(right[2], 220);
}

// A stream of SOI, a progressive frame header and `scans` scans with one byte of data each.
Bytes ManyScans(int scans) {
  Bytes b = {0xFF, 0xD8, 0xFF, 0xC2, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x11, 0};
  for (int i = 0; i < scans; ++i) b.insert(b.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 0, 0, 0x55});
  b.insert(b.end(), {0xFF, 0xD9});
  return b;
}

TEST(Jpeg, MoreThanOneHundredScansAreRefusedBeforeDecoding) {
  // 101 is the first count over the limit, and the message shows that the scan count itself caused
  // the refusal.
  DecodeResult r = DecodePicture(ManyScans(101));
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error.code, kE_MediaNotFound);
  EXPECT_NE(r.error.message.find("more than 100 scans"), std::string::npos) << r.error.message;
  // 100 scans pass the count and reach the decoder (which refuses this junk for other reasons).
  r = DecodePicture(ManyScans(100));
  ASSERT_FALSE(r.ok);
  // At exactly 100 the decode still fails, but the message must not mention scans, so the limit
  // lets 100 through.
  EXPECT_EQ(r.error.message.find("scans"), std::string::npos) << r.error.message;
}

TEST(Jpeg, TruncatedOversizedAndTrailingBytes) {
  const EncodeResult jpeg = EncodeJpeg(Gradient(32, 16), PixelFormat::kRGBA8, 90);
  ASSERT_TRUE(jpeg.ok);
  // Cut inside the entropy-coded data: the end marker is missing.
  Bytes cut(jpeg.bytes.begin(), jpeg.bytes.end() - 40);
  DecodeResult r = DecodePicture(cut);
  ASSERT_FALSE(r.ok);
  EXPECT_NE(r.error.message.find("truncated"), std::string::npos) << r.error.message;
  // Bytes after the end marker are ignored.
  Bytes trailing = jpeg.bytes;
  trailing.insert(trailing.end(), 100, 0x42);
  EXPECT_TRUE(DecodePicture(trailing).ok);
  // A frame header claiming 8193 × 16 is refused before anything is allocated for it.
  Bytes big = jpeg.bytes;
  const uint8_t sof0[] = {0xFF, 0xC0};
  // std::search returns the first FF C0 pair. EncodeJpeg was called here without the progressive
  // flag, and the ASSERT stops the test if no such header is found.
  auto sof = std::search(big.begin(), big.end(), std::begin(sof0), std::end(sof0));
  ASSERT_NE(sof, big.end());
  // Offsets count from the 0xFF of the marker: 2 marker bytes, 2 length bytes and 1 precision byte
  // come first, then height and width, each big-endian. So 0x20 0x01 makes the width 8193 while
  // the height stays 16.
  sof[7] = 0x20, sof[8] = 0x01;  // width (height is at 5..6)
  r = DecodePicture(big);
  ASSERT_FALSE(r.ok);
  EXPECT_NE(r.error.message.find("over the limit"), std::string::npos) << r.error.message;
}

// One PNG built by MakePng at 2 × 2 and the exact RGBA8 bytes it must decode to. colorType and
// bitDepth go straight into IHDR.
struct PngCase {
  const char* name;
  uint8_t colorType, bitDepth;
  std::vector<Bytes> rows;             // 2 pixels a row, 2 rows
  std::vector<testing::PngChunk> before;
  std::vector<uint8_t> expected;       // RGBA8, 4 pixels
};

TEST(Png, EveryColourTypeAndDepthBecomesRgba8) {
  // 16-bit samples keep only their high byte (0x1234 gives 0x12). 1-bit grey reads the most
  // significant bit first, so 0x80 gives white then black. 4-bit indices come two to a byte, so
  // 0x01 gives 0 and 1. The single tRNS entry gives index 0 an alpha of 128 and leaves the other
  // entries opaque.
  const std::vector<PngCase> cases = {
      {"rgba8", 6, 8, {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}}, {},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"rgb8", 2, 8, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, {},
       {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
      {"grey8", 0, 8, {{0, 100}, {200, 255}}, {},
       {0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255, 255, 255, 255, 255}},
      {"grey16", 0, 16, {{0x12, 0x34, 0xAB, 0xCD}, {0, 0, 0xFF, 0xFF}}, {},
       {0x12, 0x12, 0x12, 255, 0xAB, 0xAB, 0xAB, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
      {"grey1", 0, 1, {{0x80}, {0x40}}, {},
       {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
      {"grey-alpha8", 4, 8, {{10, 20, 30, 40}, {50, 60, 70, 80}}, {},
       {10, 10, 10, 20, 30, 30, 30, 40, 50, 50, 50, 60, 70, 70, 70, 80}},
      {"rgba16", 6, 16,
       {{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0}, {9, 0, 10, 0, 11, 0, 12, 0, 13, 0, 14, 0, 15, 0, 16, 0}},
       {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"palette4-trns", 3, 4, {{0x01}, {0x20}},
       {{"PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90}}, {"tRNS", {128}}},
       {10, 20, 30, 128, 40, 50, 60, 255, 70, 80, 90, 255, 10, 20, 30, 128}},
  };
  for (const PngCase& c : cases) {
    const DecodeResult r = DecodePicture(MakePng(2, 2, c.colorType, c.bitDepth, c.rows, c.before));
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error.message;
    EXPECT_EQ(r.format, PictureFormat::kPng);
    ASSERT_EQ(r.image.format, PixelFormat::kRGBA8);
    EXPECT_EQ(r.image.levels[0].pixels, c.expected) << c.name;
  }
}

TEST(Png, InterlacedPictureIsReassembled) {
  // 3 × 3 grey, value 10 y + x. Adam7 passes that hold pixels here: 1 (0,0); 4 (2,0);
  // 5 (0,2) (2,2); 6 (1,0) and (1,2) on two rows; 7 (0,1) (1,1) (2,1).
  const std::vector<Bytes> passes = {{0}, {2}, {20, 22}, {1}, {21}, {10, 11, 12}};
  const DecodeResult r = DecodePicture(MakePng(3, 3, 0, 8, passes, {}, /*interlaced=*/true));
  ASSERT_TRUE(r.ok) << r.error.message;
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 3; ++x)
      EXPECT_EQ(r.image.levels[0].pixels[(y * 3 + x) * 4], 10 * y + x) << x << "," << y;
}

TEST(Png, EncodedPictureRoundTripsExactly) {
  // The size is odd and alpha varies, and PNG is lossless, so not even one level of difference is
  // allowed.
  const MipLevel ref = testing::Pattern(37, 23, true);
  const EncodeResult png = EncodePng(ref, PixelFormat::kRGBA8);
  ASSERT_TRUE(png.ok) << png.error.message;
  const DecodeResult r = DecodePicture(png.bytes);
  ASSERT_TRUE(r.ok) << r.error.message;
  EXPECT_EQ(MaxDifference(r.image.levels[0], ref), 0);
}

TEST(Png, BrokenFilesAreRefusedWithTheReason) {
  const std::vector<Bytes> rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
  struct Case {
    const char* name;
    Bytes bytes;
    const char* expected;
  };
  std::vector<Case> cases;
  Bytes crc = MakePng(2, 2, 2, 8, rows);
  // The signature (8 bytes), IHDR length (4), type (4) and 13 data bytes put byte 29 at the start
  // of the IHDR CRC, so one flipped bit there must fail the check.
  crc[29] ^= 1;  // inside the IHDR CRC
  cases.push_back({"bad CRC", crc, "PNG picture"});
  // 8193 wide and 9000 tall each leave the other dimension small, so each must hit the size limit
  // on its own.
  cases.push_back({"too wide", MakePng(8193, 1, 0, 8, {Bytes(8193, 0)}), "limit"});
  cases.push_back({"too tall", MakePng(1, 9000, 0, 8, std::vector<Bytes>(9000, Bytes{0})), "limit"});
  // A palette of two colours with pixels using index 5.
  cases.push_back({"palette index", MakePng(2, 2, 3, 8, {{0, 5}, {1, 0}}, {{"PLTE", {1, 2, 3, 4, 5, 6}}}), "palette with 2 colours"});
  // A palette colour type with no PLTE chunk at all.
  cases.push_back({"palette missing", MakePng(2, 2, 3, 8, {{0, 1}, {1, 0}}), "PNG picture"});
  // A header that claims 4000 × 4000 with a few bytes of image data.
  cases.push_back({"tiny body", MakePng(4000, 4000, 6, 8, {Bytes(8, 0)}), "truncated"});
  for (const Case& c : cases) {
    const DecodeResult r = DecodePicture(c.bytes);
    ASSERT_FALSE(r.ok) << c.name;
    // Every refusal uses the same error code whatever its cause; only the message tells the causes
    // apart.
    EXPECT_EQ(r.error.code, kE_MediaNotFound);
    EXPECT_NE(r.error.message.find(c.expected), std::string::npos) << c.name << ": " << r.error.message;
  }
}

}  // namespace
}  // namespace gw::image
