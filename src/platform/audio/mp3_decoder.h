#pragma once
// Decodes a whole MPEG audio file (MP3, also layers I and II) held in memory into 16-bit
// PCM, through libmpg123's feed interface. Used for the MP3 sound objects, whose file is
// played from a channel of its own rather than streamed.
//
// The decoded size is the danger with compressed input (a small file can decode to far
// more bytes than it holds), so decoding stops with a refusal once the PCM would exceed
// `maxBytes`; nothing larger is ever allocated. A change of sample rate or channel count in
// the middle of a file ends the sound there. Failures come back as a gw::Error with the
// media error code; nothing throws.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"

namespace gw::audio {

struct DecodedMp3 {
  uint32_t sampleRate = 0;
  uint16_t channels = 0;       // 1 or 2
  std::vector<uint8_t> pcm;    // interleaved signed 16-bit samples, native byte order
  // Length in seconds.
  double DurationSeconds() const {
    return sampleRate && channels ? static_cast<double>(pcm.size()) / (2.0 * channels * sampleRate) : 0.0;
  }
};

struct Mp3Result {
  DecodedMp3 sound;  // valid when ok
  Error error;       // set when !ok
  bool ok = false;
  explicit operator bool() const { return ok; }
};

Mp3Result DecodeMp3(std::span<const uint8_t> bytes, size_t maxBytes);

}  // namespace gw::audio
