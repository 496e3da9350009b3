// Reading a picture's header alone, and stopping a decode under way (the saver ending while a
// huge picture is decoded).
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "base/stop_request.h"
#include "platform/image/decode.h"
#include "platform/image/encode.h"
#include "test_pictures.h"

namespace gw::image {
namespace {

using testing::Bytes;

void PutU16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// An 8-bit run-length BMP of `side` × `side` that ends at once (every pixel colour 0): a few
// bytes that make a huge picture.
Bytes HugeRleBmp(uint32_t side) {
  Bytes b(62, 0);
  b[0] = 'B', b[1] = 'M';
  const uint32_t header[] = {60, 0, 58, 40, side, side};
  std::memcpy(&b[2], &header[0], 4);
  std::memcpy(&b[10], &header[2], 4);
  std::memcpy(&b[14], &header[3], 4);
  std::memcpy(&b[18], &header[4], 4);
  std::memcpy(&b[22], &header[5], 4);
  PutU16(b, 26, 1);  // planes
  PutU16(b, 28, 8);  // bits
  const uint32_t rest[] = {1 /* RLE8 */, 2, 0, 0, 1, 0};
  std::memcpy(&b[30], rest, sizeof rest);
  const uint8_t palette[4] = {0x99, 0x66, 0x33, 0};
  std::memcpy(&b[54], palette, 4);
  b[58] = 0, b[59] = 1;  // end of bitmap
  b.resize(60);
  return b;
}

// An uncompressed 8-bit palette BMP of w × h (w a multiple of 4), bottom row first.
Bytes LargePaletteBmp(uint32_t w, uint32_t h) {
  Bytes b(54 + 256 * 4, 0);
  b[0] = 'B', b[1] = 'M';
  const uint32_t offset = 54 + 256 * 4, size = offset + w * h, forty = 40;
  std::memcpy(&b[2], &size, 4);
  std::memcpy(&b[10], &offset, 4);
  std::memcpy(&b[14], &forty, 4);
  std::memcpy(&b[18], &w, 4);
  std::memcpy(&b[22], &h, 4);
  PutU16(b, 26, 1);
  PutU16(b, 28, 8);
  for (int i = 0; i < 256; ++i) b[54 + i * 4] = static_cast<uint8_t>(i);
  b.resize(size, 7);
  return b;
}

// A run-length TGA of `side` × `side` grey pixels in runs of 128.
Bytes HugeRleTga(uint32_t side) {
  Bytes b(18, 0);
  b[2] = 11;  // grey, RLE
  PutU16(b, 12, static_cast<uint16_t>(side));
  PutU16(b, 14, static_cast<uint16_t>(side));
  b[16] = 8;
  const uint64_t packets = uint64_t{side} * side / 128;
  for (uint64_t i = 0; i < packets; ++i) {
    b.push_back(0xFF);
    b.push_back(0x80);
  }
  return b;
}

// An uncompressed-header DXT1 DDS of `side` × `side`, one level.
Bytes HugeDxt1(uint32_t side) {
  testing::DdsForm form{side, side, 1, 0x4, 0x31545844, 0, {}};
  return testing::MakeDds(form, Bytes(size_t{side / 4} * (side / 4) * 8, 0x5A));
}

Bytes LargePng(uint32_t side) {
  MipLevel level{side, side, std::vector<uint8_t>(size_t{side} * side * 4, 0x80)};
  return EncodePng(level, PixelFormat::kRGBA8).bytes;
}

TEST(PictureHeader, GivesTheSizeOrTheErrorADecodeGives) {
  const MipLevel ref = testing::Pattern(12, 7, true);
  struct Case {
    const char* name;
    Bytes bytes;
    uint64_t maxPixels;
  };
  Bytes truncatedPng = EncodePng(ref, PixelFormat::kRGBA8).bytes;
  truncatedPng.resize(truncatedPng.size() - 20);
  const Case cases[] = {
      {"jpeg", EncodeJpeg(ref, PixelFormat::kRGBA8, 90).bytes, 0},
      {"png", EncodePng(ref, PixelFormat::kRGBA8).bytes, 0},
      {"bmp", testing::MakeBmp(ref, {24, 40, false}), 0},
      {"tga-rle", testing::MakeTga(ref, {10, 24, true}), 0},
      {"dds", HugeDxt1(16), 0},
      {"over the allowance", EncodePng(ref, PixelFormat::kRGBA8).bytes, 12 * 7 - 1},
      {"just within the allowance", EncodePng(ref, PixelFormat::kRGBA8).bytes, 12 * 7},
      {"over the side limit", HugeRleBmp(kMaxPictureSide + 8), 0},
      {"not a picture", Bytes{'n', 'o', 'p', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    DecodeOptions options;
    options.maxPixels = c.maxPixels;
    const PictureHeader header = ReadPictureHeader(c.bytes, options);
    const DecodeResult decoded = DecodePicture(c.bytes, options);
    EXPECT_EQ(header.format, decoded.format) << c.name;
    ASSERT_EQ(header.ok, decoded.ok) << c.name << ": " << header.error.message << " / " << decoded.error.message;
    if (decoded.ok) {
      EXPECT_EQ(header.width, decoded.image.width()) << c.name;
      EXPECT_EQ(header.height, decoded.image.height()) << c.name;
    } else {
      EXPECT_EQ(header.error.code, decoded.error.code) << c.name;
      EXPECT_EQ(header.error.message, decoded.error.message) << c.name;
    }
  }
  // A body cut short is found only by decoding: the header still reads.
  const PictureHeader cut = ReadPictureHeader(truncatedPng);
  EXPECT_TRUE(cut.ok) << cut.error.message;
  EXPECT_EQ(cut.width, 12u);
  EXPECT_FALSE(DecodePicture(truncatedPng).ok);
}

struct StopCase {
  const char* name;
  Bytes bytes;
};

std::vector<StopCase> LargePictures() {
  std::vector<StopCase> cases;
  cases.push_back({"bmp 8192 x 4096", LargePaletteBmp(8192, 4096)});
  cases.push_back({"tga rle 8192", HugeRleTga(8192)});
  cases.push_back({"dds dxt1 8192", HugeDxt1(8192)});
  cases.push_back({"png 4096", LargePng(4096)});
  return cases;
}

TEST(DecodeStop, AFlagSetBeforehandStopsEveryFormatAtOnce) {
  std::atomic<bool> stop{true};
  DecodeOptions options;
  options.cancel = &stop;
  for (const StopCase& c : LargePictures()) {
    const DecodeResult r = DecodePicture(c.bytes, options);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.message.find("decoding was stopped"), std::string::npos) << c.name << ": " << r.error.message;
    EXPECT_TRUE(r.image.empty()) << c.name;
  }
}

// The saver's stop request, seen by the pump while the decode runs, ends it part way: the
// pump first runs kPumpIntervalMs into the decode, so a stopped result means the decoder
// looked between its rows.
TEST(DecodeStop, AStopRequestedDuringALargeDecodeEndsItEarly) {
  for (const StopCase& c : LargePictures()) {
    int pumped = 0;
    SetStopPump([&] {
      ++pumped;
      return true;
    });
    const DecodeResult r = DecodePicture(c.bytes);
    SetStopPump({});
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_GE(pumped, 1) << c.name;
    EXPECT_NE(r.error.message.find("decoding was stopped"), std::string::npos) << c.name << ": " << r.error.message;
    // The same picture decodes whole without the request.
    EXPECT_FALSE(StopRequested());
  }
  const DecodeResult whole = DecodePicture(HugeRleTga(2048));
  EXPECT_TRUE(whole.ok) << whole.error.message;
}

}  // namespace
}  // namespace gw::image
