/*
 * Checks DecodePicture across readers. One small sample per form must be recognised by
 * SniffPicture and decode to its size, and each sample cut short must fail with an empty image and
 * a message that starts with the format's name once enough bytes remain to recognise it. Also
 * covers the inclusive side limit, box-filtered mip chains, FullMipCount and signed averaging for
 * V8U8.
 */
#include <gtest/gtest.h>

#include "platform/image/decode.h"
#include "platform/image/encode.h"
#include "test_pictures.h"

namespace gw::image {
namespace {

using testing::Bytes;

// One valid small picture of each reader's forms; widths chosen so BMP rows carry no
// padding (every byte cut off is pixel data).
struct Sample {
  const char* name;
  PictureFormat format;
  Bytes bytes;
  size_t trailer;  // bytes at the end that hold no image data (PNG's IEND chunk)
};

std::vector<Sample> Samples() {
  const MipLevel ref = testing::Pattern(8, 6, true);
  std::vector<Sample> s;
  s.push_back({"jpeg", PictureFormat::kJpeg, EncodeJpeg(ref, PixelFormat::kRGBA8, 90).bytes, 0});
  s.push_back({"jpeg-progressive", PictureFormat::kJpeg,
               EncodeJpeg(ref, PixelFormat::kRGBA8, 90, true).bytes, 0});
  // PNG's trailer is the 12-byte IEND chunk: length, type and checksum, four bytes each.
  s.push_back({"png", PictureFormat::kPng, EncodePng(ref, PixelFormat::kRGBA8).bytes, 12});
  s.push_back({"bmp-24", PictureFormat::kBmp, testing::MakeBmp(ref, {24, 40, false}), 0});
  s.push_back({"bmp-8", PictureFormat::kBmp,
               testing::MakeBmp(testing::PalettePattern(8, 6, 256), {8, 40, true}), 0});
  s.push_back({"tga", PictureFormat::kTga, testing::MakeTga(ref, {2, 32, false, false, 8}), 0});
  s.push_back({"tga-rle", PictureFormat::kTga, testing::MakeTga(ref, {10, 24, true}), 0});
  testing::DdsForm dxt{8, 8, 4, 0x4, 0x31545844 /* DXT1 */, 0, {}};
  // An 8 × 8 DXT1 with 4 levels takes 2 × 2 blocks of 8 bytes for the top level, then one block
  // each for the 4 × 4, 2 × 2 and 1 × 1 levels.
  s.push_back({"dds-dxt1-mips", PictureFormat::kDds, testing::MakeDds(dxt, Bytes(32 + 8 * 3, 0x5A)), 0});
  return s;
}

TEST(DecodePicture, SniffsEveryFormatFromItsBytes) {
  for (const Sample& s : Samples()) {
    ASSERT_FALSE(s.bytes.empty()) << s.name;
    EXPECT_EQ(SniffPicture(s.bytes), s.format) << s.name;
    const DecodeResult r = DecodePicture(s.bytes);
    EXPECT_TRUE(r.ok) << s.name << ": " << r.error.message;
    EXPECT_EQ(r.image.width(), 8u) << s.name;
    // Only the DDS sample is 8 tall; the pattern-based samples are 8 × 6.
    EXPECT_EQ(r.image.height(), s.format == PictureFormat::kDds ? 8u : 6u) << s.name;
  }
  const Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', ' ', 'n', 'o', 't', ' ', 'a'};
  DecodeResult r = DecodePicture(text);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.format, PictureFormat::kUnknown);
  EXPECT_EQ(r.error.code, kE_MediaNotFound);
  EXPECT_NE(r.error.message.find("not a picture"), std::string::npos) << r.error.message;
  r = DecodePicture({});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.message.find("empty"), std::string::npos) << r.error.message;
}

TEST(DecodePicture, TruncatedFilesAreRefusedAtEveryCut) {
  for (const Sample& s : Samples()) {
    // Cuts stay before the trailer, so each one removes image data.
    const size_t end = s.bytes.size() - s.trailer;
    for (size_t cut : {size_t{0}, size_t{1}, size_t{3}, size_t{10}, size_t{17}, size_t{30},
                       end / 3, end / 2, end * 4 / 5, end - 1}) {
      const DecodeResult r = DecodePicture(std::span(s.bytes).first(cut));
      EXPECT_FALSE(r.ok) << s.name << " cut at " << cut << " of " << s.bytes.size();
      EXPECT_TRUE(r.image.empty());
      EXPECT_FALSE(r.error.message.empty());
      if (cut > 20 && !r.ok) {  // long enough to be recognised: the message names the format
        // rfind at position 0 matches only at the start, so the message must begin with the
        // format's name.
        EXPECT_EQ(r.error.message.rfind(PictureFormatName(s.format), 0), 0u) << r.error.message;
      }
    }
  }
}

TEST(DecodePicture, SizeLimitIsInclusive) {
  // 8192 pixels wide is allowed; 8193 is refused (each reader's own tests cover that side).
  const MipLevel line = testing::Pattern(kMaxPictureSide, 1, false);
  const DecodeResult r = DecodePicture(testing::MakeBmp(line, {24, 40, false}));
  ASSERT_TRUE(r.ok) << r.error.message;
  EXPECT_EQ(r.image.width(), kMaxPictureSide);
}

TEST(DecodePicture, FullChainIsBoxFiltered) {
  // 4 × 2 grey picture: values in the red channel.
  MipLevel ref = testing::Pattern(4, 2, false);
  const uint8_t values[8] = {0, 10, 20, 30, 40, 50, 61, 70};
  // The 4 × 2 rows are 0 10 20 30 over 40 50 61 70; the 61 puts the second mean between integers
  // so that its rounding is checked.
  for (int i = 0; i < 8; ++i) ref.pixels[i * 4] = values[i];
  const DecodeResult r = DecodePicture(EncodePng(ref, PixelFormat::kRGBA8).bytes, {MipMode::kFullChain});
  ASSERT_TRUE(r.ok) << r.error.message;
  ASSERT_EQ(r.image.MipCount(), 3u);
  EXPECT_EQ(r.image.levels[1].width, 2u);
  EXPECT_EQ(r.image.levels[1].height, 1u);
  EXPECT_EQ(r.image.levels[1].pixels[0], 25);  // (0 + 10 + 40 + 50) / 4
  EXPECT_EQ(r.image.levels[1].pixels[4], 45);  // (20 + 30 + 61 + 70 + 2) / 4, rounded
  EXPECT_EQ(r.image.levels[2].width, 1u);
  EXPECT_EQ(r.image.levels[2].pixels[0], 35);  // a side of 1: mean of the two
  EXPECT_EQ(r.image.levels[2].pixels[3], 255);
}

TEST(DecodePicture, FullMipCounts) {
  // Counts are floor(log2(larger side)) + 1: 1920 gives 10 + 1 = 11, and 8192 gives 13 + 1 = 14.
  EXPECT_EQ(FullMipCount(1, 1), 1u);
  EXPECT_EQ(FullMipCount(4, 2), 3u);
  EXPECT_EQ(FullMipCount(5, 3), 3u);
  EXPECT_EQ(FullMipCount(1920, 1080), 11u);
  EXPECT_EQ(FullMipCount(1, 8192), 14u);
}

TEST(DecodePicture, SignedMipsAverageAsSignedValues) {
  Image image;
  image.format = PixelFormat::kV8U8;
  // U: -128, -127, -128, -127 (mean -127.5 rounds away from zero); V: 100, -100, 1, -1.
  image.levels.push_back({2, 2, {0x80, 100, 0x81, 0x9C, 0x80, 1, 0x81, 0xFF}});
  GenerateMips(image);
  ASSERT_EQ(image.MipCount(), 2u);
  EXPECT_EQ(static_cast<int8_t>(image.levels[1].pixels[0]), -128);
  // Averaging raw bytes would give V (100 + 156 + 1 + 255) / 4 = 128, which reads as -128, not 0.
  EXPECT_EQ(static_cast<int8_t>(image.levels[1].pixels[1]), 0);
}

}  // namespace
}  // namespace gw::image
