/*
 * Runs DecodeMp3 on generated silent MP3 streams: a whole stream decodes at its own rate and
 * channel count, and a damaged tail keeps the frames before it. Input that is not MPEG audio, or
 * would decode past the byte limit, is refused with kE_MediaNotFound and a message starting "MP3:
 * ".
 */
#include "platform/audio/mp3_decoder.h"

#include <gtest/gtest.h>

#include "platform/audio/test_wavs.h"

namespace gw::audio {
namespace {

using namespace gw::audio::testing;

TEST(Mp3Decoder, DecodesWholeFramesAtTheStreamsFormat) {
  const std::vector<uint8_t> mp3 = SilentMp3(100);  // 100 × 1152 mono samples at 44.1 kHz
  const Mp3Result r = DecodeMp3(mp3, size_t{1} << 20);
  ASSERT_TRUE(r) << r.error.message;
  EXPECT_EQ(r.sound.sampleRate, 44100u);
  EXPECT_EQ(r.sound.channels, 1);
  // The allowance is two frames (about 0.052 s) around 100 × 1152 / 44100 ≈ 2.61 s.
  EXPECT_NEAR(r.sound.DurationSeconds(), 100 * 1152 / 44100.0, 2 * 1152 / 44100.0);
  EXPECT_EQ(r.sound.pcm.size() % 2, 0u);
}

TEST(Mp3Decoder, RefusesWhatIsNotMpegAudioAndSoundsOverTheLimit) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t limit;
  } cases[] = {
      {"empty", {}, 1 << 20},
      {"text", std::vector<uint8_t>(4000, 'x'), 1 << 20},
      {"a WAV of silence", SimpleWav({}, std::vector<uint8_t>(8000)), 1 << 20},
      // 100 frames decode to about 230 kB: a limit below that refuses the sound outright
      // instead of allocating on.
      {"over the limit", SilentMp3(100), 100000},
  };
  for (const Case& c : cases) {
    const Mp3Result r = DecodeMp3(c.bytes, c.limit);
    EXPECT_FALSE(r) << c.what;
    EXPECT_EQ(r.error.code, kE_MediaNotFound) << c.what;
    EXPECT_NE(r.error.message.find("MP3: "), std::string::npos) << c.what;
    // Even on refusal, the buffer never grew past the limit.
    EXPECT_LE(r.sound.pcm.capacity(), c.limit) << c.what;
  }
}

TEST(Mp3Decoder, ADamagedTailKeepsWhatDecoded) {
  std::vector<uint8_t> mp3 = SilentMp3(50);
  mp3.resize(mp3.size() - 200);  // the last frame cut short
  const std::vector<uint8_t> junk(3000, 0x5A);
  mp3.insert(mp3.end(), junk.begin(), junk.end());
  const Mp3Result r = DecodeMp3(mp3, size_t{1} << 20);
  ASSERT_TRUE(r) << r.error.message;
  // At least 45 of the 50 frames must still decode despite the cut frame and the 3000 junk bytes.
  EXPECT_GT(r.sound.DurationSeconds(), 45 * 1152 / 44100.0);
}

}  // namespace
}  // namespace gw::audio
