// Reads arbitrary bytes as a WAV resource and checks what the reader promises: a result or
// a message, samples that lie inside the input, whole frames, a finite length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/audio/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const gw::audio::WavResult r = gw::audio::ReadWav({data, size});
  if (!r) {
    if (r.error.message.empty()) std::abort();
    return 0;
  }
  const auto& s = r.sound;
  if (s.data.size() > size || (s.data.size() && (s.data.data() < data || s.data.data() + s.data.size() > data + size))) {
    std::abort();
  }
  if (s.format.blockAlign == 0 || s.FrameCount() * s.format.blockAlign > s.data.size()) std::abort();
  if (s.DurationHundredths() < 0 || !(s.DurationSeconds() >= 0.0)) std::abort();
  // Touch every byte the reader hands out.
  volatile uint8_t sum = 0;
  for (uint8_t b : s.data) sum = sum + b;
  return 0;
}
