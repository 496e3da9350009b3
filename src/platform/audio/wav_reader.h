#pragma once
// Our own reader for RIFF/WAVE files held in memory (a WAV resource of a show).
//
// Reads the "fmt " and "data" chunks of the RIFF form "WAVE", skipping every other chunk
// (odd-sized chunks carry one pad byte). Integer PCM of 8, 16, 24 and 32 bits and 32-bit
// float, 1 to 8 channels, plain or in the extensible header, are accepted. Every length is
// checked against the bytes present; the samples are not copied: `data` views the input,
// which must outlive the result. Failures come back as a gw::Error with the media error code
// and a message naming the fault and its byte offset; nothing throws.
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/error.h"

namespace gw::audio {

enum class SampleType : uint8_t { kU8, kS16, kS24, kS32, kF32 };

struct WavFormat {
  uint16_t formatTag = 0;       // 1 PCM, 3 float, 0xFFFE extensible (then `sampleType` tells)
  uint16_t channels = 0;
  uint32_t sampleRate = 0;      // frames per second
  uint32_t avgBytesPerSec = 0;  // as the header states it
  uint16_t blockAlign = 0;      // bytes per frame
  uint16_t bitsPerSample = 0;
  SampleType sampleType = SampleType::kS16;
};

struct WavSound {
  WavFormat format;
  std::span<const uint8_t> data;  // the data chunk's bytes, inside the input

  // Whole frames in `data` (a trailing partial frame is not played).
  size_t FrameCount() const { return format.blockAlign ? data.size() / format.blockAlign : 0; }
  // Length in seconds from the header's byte rate.
  double DurationSeconds() const;
  // Length in hundredths of a second for a timeline: floor(bytes × 100 ÷ byte rate + 0.5),
  // limited to the largest int.
  int DurationHundredths() const;
};

struct WavResult {
  WavSound sound;  // valid when ok
  Error error;     // set when !ok
  bool ok = false;
  explicit operator bool() const { return ok; }
};

// Limits on what a show's WAV may declare.
constexpr uint16_t kMaxWavChannels = 8;
constexpr uint32_t kMaxWavSampleRate = 384000;

WavResult ReadWav(std::span<const uint8_t> bytes);

}  // namespace gw::audio
