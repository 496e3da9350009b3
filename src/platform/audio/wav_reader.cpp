/*
 * Parses a RIFF/WAVE file held in memory. After checking the 12-byte header, it walks the chunks
 * up to the declared RIFF size, held to the input's length, and keeps the first "fmt " and the
 * first "data" chunk. It then validates the format with ParseFormat and returns a view of the data
 * chunk, not a copy. Every rejection goes through Fail, which adds the media error code and a
 * "WAV: " prefix. The duration helpers work from the header's byte rate.
 */
#include "platform/audio/wav_reader.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace gw::audio {

namespace {

// Little-endian reads; callers check first that the bytes are present.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// The tail shared by every extensible sub-format GUID; its first two bytes are the format tag.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;

// Every failure message gets the "WAV: " prefix and the kE_MediaNotFound code.
WavResult Fail(std::string message) {
  WavResult r;
  r.error = {kE_MediaNotFound, "WAV: " + std::move(message)};
  return r;
}

// Bytes outside printable ASCII become '?', so a damaged chunk id still gives a readable message.
std::string ChunkName(const uint8_t* id) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(id[i]);
    s += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return s;
}

// The header offset is kept only for error messages.
struct Chunk {
  size_t offset = 0;  // of the chunk header
  std::span<const uint8_t> body;
};

// Checks the fmt chunk and fills `format`; an empty string means success.
std::string ParseFormat(const Chunk& fmt, WavFormat* format) {
  const auto& b = fmt.body;
  // The 16 bytes hold tag, channels, rate, byte rate, block alignment and bits per sample, read
  // below at offsets 0 to 14.
  if (b.size() < 16) return "the fmt chunk at offset " + std::to_string(fmt.offset) + " is shorter than 16 bytes";
  format->formatTag = U16(&b[0]);
  format->channels = U16(&b[2]);
  format->sampleRate = U32(&b[4]);
  format->avgBytesPerSec = U32(&b[8]);
  format->blockAlign = U16(&b[12]);
  format->bitsPerSample = U16(&b[14]);

  uint16_t tag = format->formatTag;
  uint16_t containerBits = format->bitsPerSample;
  if (tag == kTagExtensible) {
    // The extension size at offset 16 must be at least 22: valid bits at 18, channel mask at 20,
    // and the sub-format GUID at 24 to 39, whose first two bytes are the real tag.
    if (b.size() < 40 || U16(&b[16]) < 22) return "the extensible fmt chunk is shorter than 40 bytes";
    const uint16_t validBits = U16(&b[18]);
    if (validBits > containerBits) return "more valid bits than bits per sample";
    if (std::memcmp(&b[26], kGuidTail, sizeof kGuidTail) != 0) return "unknown extensible sub-format";
    // The checks below use the sub-format's tag, while `formatTag` keeps 0xFFFE.
    tag = U16(&b[24]);
  }
  if (format->channels == 0 || format->channels > kMaxWavChannels) {
    return "unsupported channel count " + std::to_string(format->channels);
  }
  if (format->sampleRate == 0 || format->sampleRate > kMaxWavSampleRate) {
    return "unsupported sample rate " + std::to_string(format->sampleRate);
  }
  if (tag == kTagPcm) {
    // The sample type follows the container size; the valid-bits count is only checked against it.
    switch (containerBits) {
      case 8: format->sampleType = SampleType::kU8; break;
      case 16: format->sampleType = SampleType::kS16; break;
      case 24: format->sampleType = SampleType::kS24; break;
      case 32: format->sampleType = SampleType::kS32; break;
      default: return "unsupported PCM sample size of " + std::to_string(containerBits) + " bits";
    }
  } else if (tag == kTagFloat) {
    if (containerBits != 32) return "unsupported float sample size of " + std::to_string(containerBits) + " bits";
    format->sampleType = SampleType::kF32;
  } else {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", tag);
    return std::string("unsupported encoding (format tag ") + hex + ")";
  }
  // The frame size must be exact, e.g. 2 channels of 24 bits need a block alignment of 6.
  if (format->blockAlign != format->channels * (containerBits / 8)) {
    return "block alignment " + std::to_string(format->blockAlign) + " does not match " +
           std::to_string(format->channels) + " channels of " + std::to_string(containerBits) + " bits";
  }
  // The byte rate is only required to be nonzero, not to match rate × alignment; the duration
  // helpers divide by it.
  if (format->avgBytesPerSec == 0) return "the byte rate is 0";
  return {};
}

}  // namespace

double WavSound::DurationSeconds() const {
  if (format.avgBytesPerSec == 0) return 0.0;
  return static_cast<double>(data.size()) / format.avgBytesPerSec;
}

int WavSound::DurationHundredths() const {
  if (format.avgBytesPerSec == 0) return 0;
  // floor(size × 100 ÷ rate + 0.5) in integers: floor((200 × size + rate) ÷ (2 × rate)).
  const uint64_t rate = format.avgBytesPerSec;
  // E.g. 1000 bytes at 3000 bytes/s: (200000 + 3000) ÷ 6000 = 33, i.e. 33.3 hundredths rounded to
  // 33. The 64-bit product cannot overflow for any span size that fits in memory.
  const uint64_t h = (200 * static_cast<uint64_t>(data.size()) + rate) / (2 * rate);
  return h > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(h);
}

WavResult ReadWav(std::span<const uint8_t> bytes) {
  // 12 bytes: "RIFF", the 32-bit size, then the form type.
  if (bytes.size() < 12) return Fail("the file is shorter than a RIFF header (" + std::to_string(bytes.size()) + " bytes)");
  if (std::memcmp(bytes.data(), "RIFF", 4) != 0) return Fail("not a RIFF file");
  if (std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) return Fail("the RIFF form is not WAVE");

  // A RIFF size beyond the bytes present (a file cut short, or written by a streaming
  // recorder that never fixed its header) is held to what is there; the chunks must fit.
  const uint32_t riffSize = U32(bytes.data() + 4);
  // The RIFF size counts the 4-byte form type, so anything under 4 cannot be valid.
  if (riffSize < 4) return Fail("the RIFF chunk is shorter than its form type");
  // The end is worked out in 64 bits so that riffSize + 8 cannot wrap, then held to the bytes
  // present.
  const size_t end = std::min<uint64_t>(bytes.size(), uint64_t{riffSize} + 8);

  std::optional<Chunk> fmt, data;
  size_t pos = 12;
  // The walk stops as soon as both chunks are found, so later chunks are never checked. A pad byte
  // missing at the end moves `pos` past `end`, which ends the loop.
  while (pos < end && !(fmt && data)) {
    if (end - pos < 8) return Fail("a chunk header at offset " + std::to_string(pos) + " is cut short");
    const uint8_t* id = bytes.data() + pos;
    const uint32_t size = U32(id + 4);
    // The size is compared with what remains, not added to `pos`, so a huge size cannot overflow
    // the check.
    if (size > end - pos - 8) {
      return Fail("chunk '" + ChunkName(id) + "' at offset " + std::to_string(pos) + " claims " +
                  std::to_string(size) + " bytes, only " + std::to_string(end - pos - 8) + " remain");
    }
    Chunk chunk{pos, bytes.subspan(pos + 8, size)};
    // Only the first chunk of each kind counts; later duplicates are skipped.
    if (!fmt && std::memcmp(id, "fmt ", 4) == 0) fmt = chunk;
    if (!data && std::memcmp(id, "data", 4) == 0) data = chunk;
    // Odd sizes are followed by a pad byte, which may be missing at the very end.
    pos += 8 + uint64_t{size} + (size & 1u);
  }
  if (!fmt) return Fail("no fmt chunk");
  if (!data) return Fail("no data chunk");

  WavResult r;
  // The format is checked only once both chunks are known, so a missing chunk is reported before a
  // bad format.
  if (std::string problem = ParseFormat(*fmt, &r.sound.format); !problem.empty()) return Fail(problem);
  // The result views the input, which must stay alive as long as it is used.
  r.sound.data = data->body;
  r.ok = true;
  return r;
}

}  // namespace gw::audio
