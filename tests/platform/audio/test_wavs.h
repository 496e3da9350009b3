#pragma once
// WAV files made in test code: a RIFF writer with room for faults, and tones.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace gw::audio::testing {

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One chunk: id, declared size (defaults to the body's), body, pad byte when odd.
inline void PutChunk(std::vector<uint8_t>& out, const std::string& id, const std::vector<uint8_t>& body,
                     int64_t declared = -1, bool pad = true) {
  out.insert(out.end(), id.begin(), id.end());
  Put32(out, declared < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(declared));
  out.insert(out.end(), body.begin(), body.end());
  if (pad && (body.size() & 1)) out.push_back(0);
}

struct Fmt {
  uint16_t tag = 1;
  uint16_t channels = 2;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  int64_t avg = -1;    // -1: rate × block
  int64_t block = -1;  // -1: channels × bits / 8
};

inline std::vector<uint8_t> FmtBody(const Fmt& f) {
  std::vector<uint8_t> b;
  const uint32_t block = f.block < 0 ? f.channels * (f.bits / 8) : static_cast<uint32_t>(f.block);
  Put16(b, f.tag);
  Put16(b, f.channels);
  Put32(b, f.rate);
  Put32(b, f.avg < 0 ? f.rate * block : static_cast<uint32_t>(f.avg));
  Put16(b, block);
  Put16(b, f.bits);
  return b;
}

// RIFF "WAVE" around the given chunks (already encoded); riffSize -1: the real size.
inline std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks, int64_t riffSize = -1) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  Put32(out, riffSize < 0 ? static_cast<uint32_t>(chunks.size() + 4) : static_cast<uint32_t>(riffSize));
  out.insert(out.end(), {'W', 'A', 'V', 'E'});
  out.insert(out.end(), chunks.begin(), chunks.end());
  return out;
}

inline std::vector<uint8_t> SimpleWav(const Fmt& f, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunks;
  PutChunk(chunks, "fmt ", FmtBody(f));
  PutChunk(chunks, "data", data);
  return Riff(chunks);
}

// A 16-bit sine tone at `amplitude` (0…1) of `seconds`.
inline std::vector<uint8_t> ToneWav(double seconds, int channels = 2, uint32_t rate = 44100, double hz = 440.0,
                                    double amplitude = 0.5) {
  std::vector<uint8_t> data;
  const size_t frames = static_cast<size_t>(seconds * rate);
  for (size_t i = 0; i < frames; ++i) {
    const double s = amplitude * std::sin(2.0 * 3.14159265358979 * hz * static_cast<double>(i) / rate);
    const auto v = static_cast<int16_t>(std::lround(s * 32767.0));
    for (int c = 0; c < channels; ++c) Put16(data, static_cast<uint16_t>(v));
  }
  return SimpleWav({.tag = 1, .channels = static_cast<uint16_t>(channels), .rate = rate, .bits = 16}, data);
}

// Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, mono): every frame has a valid
// header and zero side information, so a decoder gives `frames` × 1152 silent samples.
inline std::vector<uint8_t> SilentMp3(int frames) {
  std::vector<uint8_t> out;
  for (int i = 0; i < frames; ++i) {
    std::vector<uint8_t> frame(417, 0);
    frame[0] = 0xFF;
    frame[1] = 0xFB;
    frame[2] = 0x90;
    frame[3] = 0xC0;
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

}  // namespace gw::audio::testing
