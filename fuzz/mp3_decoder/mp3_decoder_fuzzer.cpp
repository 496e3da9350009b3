// Decodes arbitrary bytes as an MP3 sound and checks what the decoder promises: a sound or a
// message, never more PCM than the limit, whole frames of one or two channels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/audio/mp3_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kLimit = size_t{1} << 20;
  const gw::audio::Mp3Result r = gw::audio::DecodeMp3({data, size}, kLimit);
  if (!r) {
    if (r.error.message.empty() || r.error.code != gw::kE_MediaNotFound) std::abort();
    return 0;
  }
  const auto& s = r.sound;
  if (s.channels < 1 || s.channels > 2 || s.sampleRate == 0) std::abort();
  if (s.pcm.empty() || s.pcm.size() > kLimit || s.pcm.size() % (2u * s.channels) != 0) std::abort();
  if (s.pcm.capacity() > kLimit) std::abort();
  if (!(s.DurationSeconds() > 0.0)) std::abort();
  return 0;
}
