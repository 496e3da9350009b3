/*
 * Feeds WAV files built byte by byte to ReadWav and checks both accepted and refused files.
 * Accepted files must report the right sample type, channel count, data size and a duration
 * derived from the header's byte rate. Refused files must fail with kE_MediaNotFound and a message
 * containing a given phrase. The test_wavs helpers default to stereo 16-bit PCM at 44100 Hz, with
 * byte rate and block size derived from those fields unless a case overrides them.
 */
#include "platform/audio/wav_reader.h"

#include <gtest/gtest.h>

#include "platform/audio/test_wavs.h"

namespace gw::audio {
namespace {

using namespace gw::audio::testing;

// Filler of n copies of v, used where only the amount of sample data is checked.
std::vector<uint8_t> Bytes(size_t n, uint8_t v = 0x11) { return std::vector<uint8_t>(n, v); }

// The byte rate is 44100 × 2 channels × 2 bytes = 176400 per second, so 352800 bytes is exactly 2
// s. That gives 88200 four-byte frames and 200 hundredths.
TEST(WavReader, TwoSecondsOfCdAudioGiveATimelineOf200) {
  const auto file = SimpleWav({.channels = 2, .rate = 44100, .bits = 16}, Bytes(352800));
  const WavResult r = ReadWav(file);
  ASSERT_TRUE(r) << r.error.message;
  EXPECT_EQ(r.sound.format.avgBytesPerSec, 176400u);
  EXPECT_EQ(r.sound.format.sampleType, SampleType::kS16);
  EXPECT_EQ(r.sound.data.size(), 352800u);
  EXPECT_EQ(r.sound.FrameCount(), 88200u);
  EXPECT_DOUBLE_EQ(r.sound.DurationSeconds(), 2.0);
  EXPECT_EQ(r.sound.DurationHundredths(), 200);
  // The samples are not copied: they are a view of the input.
  EXPECT_GE(r.sound.data.data(), file.data());
  EXPECT_LE(r.sound.data.data() + r.sound.data.size(), file.data() + file.size());
}

// Duration is data bytes × 100 / the fmt chunk's byte rate, rounded half up, even when that rate
// disagrees with 8000 Hz mono 8-bit. For example, 1 byte at 200 bytes/s is 0.5 hundredths and
// becomes 1, while at 201 it is about 0.4975 and becomes 0.
TEST(WavReader, DurationRoundsHalfUpAndUsesTheHeadersByteRate) {
  struct Case {
    size_t bytes;
    uint32_t avg;
    int hundredths;
  } cases[] = {
      {1, 200, 1},        // 0.5 hundredths rounds up
      {1, 201, 0},        // just below a half rounds down
      {300, 200, 150},
      {88200, 176400, 50},
      {0, 1000, 0},
  };
  for (const Case& c : cases) {
    const auto file = SimpleWav({.channels = 1, .rate = 8000, .bits = 8, .avg = c.avg}, Bytes(c.bytes));
    const WavResult r = ReadWav(file);
    ASSERT_TRUE(r) << r.error.message;
    EXPECT_EQ(r.sound.DurationHundredths(), c.hundredths) << c.bytes << " bytes at " << c.avg;
  }
}

// Well-formed files in the shapes real writers produce.
TEST(WavReader, ReadsTheChunkLayoutsWritersProduce) {
  // Each case pairs a file with the sample type, channel count and data size the reader must
  // report for it.
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    SampleType type;
    uint16_t channels;
    size_t dataBytes;
  };
  std::vector<Case> cases;
  {
    std::vector<uint8_t> c;
    PutChunk(c, "LIST", Bytes(3));  // odd size: one pad byte follows
    PutChunk(c, "fmt ", FmtBody({.channels = 1, .rate = 8000, .bits = 8}));
    // A fact chunk between fmt and data is passed over like any other chunk the reader does not
    // use.
    PutChunk(c, "fact", Bytes(4));
    PutChunk(c, "data", Bytes(7));  // odd data at the very end, pad present
    cases.push_back({"unknown odd chunk skipped", Riff(c), SampleType::kU8, 1, 7});
  }
  {
    std::vector<uint8_t> c;
    // The two required chunks are found wherever they fall, so data may come before fmt.
    PutChunk(c, "data", Bytes(8));
    PutChunk(c, "fmt ", FmtBody({.channels = 2, .rate = 22050, .bits = 16}));
    cases.push_back({"data before fmt", Riff(c), SampleType::kS16, 2, 8});
  }
  {
    std::vector<uint8_t> c;
    PutChunk(c, "fmt ", FmtBody({.channels = 1, .rate = 8000, .bits = 8}));
    PutChunk(c, "data", Bytes(5), -1, /*pad=*/false);  // the last pad byte is missing
    cases.push_back({"missing final pad", Riff(c), SampleType::kU8, 1, 5});
  }
  {
    std::vector<uint8_t> c;
    auto fmt = FmtBody({.channels = 1, .rate = 48000, .bits = 16});
    Put16(fmt, 0);  // cbSize of an 18-byte format
    PutChunk(c, "fmt ", fmt);
    PutChunk(c, "data", Bytes(4));
    cases.push_back({"18-byte fmt", Riff(c), SampleType::kS16, 1, 4});
  }
  {
    std::vector<uint8_t> c;
    // Tag 0xFFFE keeps the real format in its extension: cbSize 22, 24 valid bits, channel mask 3,
    // then 16 sub-format bytes. The reader must map these to signed 24-bit samples.
    auto fmt = FmtBody({.tag = 0xFFFE, .channels = 2, .rate = 48000, .bits = 24});
    Put16(fmt, 22);
    Put16(fmt, 24);
    Put32(fmt, 3);
    const uint8_t pcmGuid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), pcmGuid, pcmGuid + 16);
    PutChunk(c, "fmt ", fmt);
    PutChunk(c, "data", Bytes(12));
    cases.push_back({"extensible 24-bit", Riff(c), SampleType::kS24, 2, 12});
  }
  cases.push_back({"float", SimpleWav({.tag = 3, .channels = 1, .rate = 44100, .bits = 32}, Bytes(16)),
                   SampleType::kF32, 1, 16});
  {
    std::vector<uint8_t> c;
    PutChunk(c, "fmt ", FmtBody({.channels = 1, .rate = 8000, .bits = 8}));
    PutChunk(c, "data", Bytes(6));
    // A RIFF size larger than the file is tolerated, and only the chunks actually present are
    // read.
    cases.push_back({"RIFF size beyond the file", Riff(c, 100000), SampleType::kU8, 1, 6});
  }
  for (const Case& c : cases) {
    const WavResult r = ReadWav(c.file);
    ASSERT_TRUE(r) << c.what << ": " << r.error.message;
    EXPECT_EQ(r.sound.format.sampleType, c.type) << c.what;
    EXPECT_EQ(r.sound.format.channels, c.channels) << c.what;
    EXPECT_EQ(r.sound.data.size(), c.dataBytes) << c.what;
  }
}

TEST(WavReader, RefusesBrokenFilesWithAMessage) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* message;  // a part of the expected message
  };
  std::vector<Case> cases;
  // The helpers build a lone fmt chunk from a Fmt, then add an n-byte data chunk and wrap both
  // into a full RIFF file.
  const auto fmtChunk = [](const Fmt& f) {
    std::vector<uint8_t> c;
    PutChunk(c, "fmt ", FmtBody(f));
    return c;
  };
  const auto withData = [](std::vector<uint8_t> c, size_t n) {
    PutChunk(c, "data", Bytes(n));
    return Riff(c);
  };
  cases.push_back({"empty", {}, "shorter than a RIFF header"});
  cases.push_back({"11 bytes", Bytes(11), "shorter than a RIFF header"});
  {
    // Byte 3 is the last letter of the RIFF tag and byte 8 is the first letter of the form type.
    auto f = SimpleWav({}, Bytes(4));
    f[3] = 'X';
    cases.push_back({"big-endian RIFX", f, "not a RIFF file"});
    auto g = SimpleWav({}, Bytes(4));
    g[8] = 'A';
    cases.push_back({"not WAVE", g, "not WAVE"});
  }
  // A RIFF size of 2 cannot hold the 4-byte form type that follows it.
  cases.push_back({"RIFF size below 4", Riff({}, 2), "shorter than its form type"});
  {
    std::vector<uint8_t> c;
    PutChunk(c, "data", Bytes(4));
    cases.push_back({"no fmt", Riff(c), "no fmt chunk"});
  }
  cases.push_back({"no data", Riff(fmtChunk({})), "no data chunk"});
  {
    std::vector<uint8_t> c;
    // A 14-byte body is shorter than the 16 bytes a PCM fmt body needs.
    PutChunk(c, "fmt ", Bytes(14));
    PutChunk(c, "data", Bytes(4));
    cases.push_back({"short fmt", Riff(c), "shorter than 16 bytes"});
  }
  {
    std::vector<uint8_t> c = fmtChunk({});
    // The declared size exceeds the 8 body bytes present, and the message quotes the declared
    // figure, up to the largest 32-bit value.
    PutChunk(c, "data", Bytes(8), /*declared=*/4000);
    cases.push_back({"data beyond the end", Riff(c), "claims 4000 bytes"});
    std::vector<uint8_t> d = fmtChunk({});
    PutChunk(d, "data", Bytes(8), /*declared=*/0xFFFFFFFF);
    cases.push_back({"data size near 4 GiB", Riff(d), "claims 4294967295 bytes"});
  }
  {
    std::vector<uint8_t> c = fmtChunk({});
    // Three bytes cannot hold a chunk's four-letter id and 32-bit size.
    c.insert(c.end(), {'d', 'a', 't'});
    cases.push_back({"cut chunk header", Riff(c), "cut short"});
  }
  cases.push_back({"ADPCM", withData(fmtChunk({.tag = 2, .bits = 4, .block = 2048}), 4), "format tag 0x0002"});
  // Here block 2 replaces the default channels × bits / 8, which would be 0; the rate-0 and 12-bit
  // cases likewise set avg and block by hand.
  cases.push_back({"no channels", withData(fmtChunk({.channels = 0, .block = 2}), 4), "channel count 0"});
  cases.push_back({"nine channels", withData(fmtChunk({.channels = 9}), 18), "channel count 9"});
  cases.push_back({"rate 0", withData(fmtChunk({.rate = 0, .avg = 4}), 4), "sample rate 0"});
  cases.push_back({"12-bit PCM", withData(fmtChunk({.bits = 12, .block = 4}), 4), "12 bits"});
  cases.push_back({"64-bit float", withData(fmtChunk({.tag = 3, .bits = 64}), 16), "float sample size"});
  // Stereo 16-bit needs a block of 2 × 2 = 4 bytes, so 3 is refused.
  cases.push_back({"block mismatch", withData(fmtChunk({.block = 3}), 6), "block alignment 3"});
  cases.push_back({"byte rate 0", withData(fmtChunk({.avg = 0}), 4), "byte rate is 0"});
  {
    std::vector<uint8_t> c;
    auto fmt = FmtBody({.tag = 0xFFFE, .channels = 2, .rate = 48000, .bits = 16});
    Put16(fmt, 22);
    Put16(fmt, 16);
    Put32(fmt, 3);
    // Sixteen 0x42 bytes as the sub-format, which the reader must not recognise.
    fmt.insert(fmt.end(), 16, 0x42);
    PutChunk(c, "fmt ", fmt);
    PutChunk(c, "data", Bytes(4));
    cases.push_back({"unknown extensible GUID", Riff(c), "unknown extensible sub-format"});
    std::vector<uint8_t> d;
    // Tag 0xFFFE with only the plain 16-byte body lacks the extension, so 16 falls short of 40.
    PutChunk(d, "fmt ", FmtBody({.tag = 0xFFFE}));
    PutChunk(d, "data", Bytes(4));
    cases.push_back({"short extensible fmt", Riff(d), "shorter than 40 bytes"});
  }
  for (const Case& c : cases) {
    const WavResult r = ReadWav(c.file);
    EXPECT_FALSE(r) << c.what;
    // Every refusal carries the same error code; only the message tells the cases apart.
    EXPECT_EQ(r.error.code, kE_MediaNotFound) << c.what;
    EXPECT_NE(r.error.message.find(c.message), std::string::npos) << c.what << ": " << r.error.message;
  }
}

}  // namespace
}  // namespace gw::audio
