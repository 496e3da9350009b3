#include "platform/audio/mp3_decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <memory>
#include <string>

namespace gw::audio {

namespace {

Mp3Result Fail(std::string message) {
  Mp3Result r;
  r.error = {kE_MediaNotFound, "MP3: " + std::move(message)};
  return r;
}

struct HandleDeleter {
  void operator()(mpg123_handle* h) const { mpg123_delete(h); }
};

}  // namespace

Mp3Result DecodeMp3(std::span<const uint8_t> bytes, size_t maxBytes) {
  if (bytes.empty()) return Fail("the file is empty");
  int err = MPG123_OK;
  std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, &err));
  if (!handle) return Fail("the decoder cannot start");
  mpg123_handle* mh = handle.get();
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Every rate the decoder knows, one or two channels, always 16-bit signed samples.
  mpg123_format_none(mh);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(mh) != MPG123_OK || mpg123_feed(mh, bytes.data(), bytes.size()) != MPG123_OK) {
    return Fail("the decoder does not take the file");
  }

  Mp3Result r;
  DecodedMp3& out = r.sound;
  unsigned char buffer[1 << 15];
  int idle = 0;
  for (;;) {
    size_t done = 0;
    const int ret = mpg123_read(mh, buffer, sizeof buffer, &done);
    if (ret == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(mh, &rate, &channels, &encoding);
      if (encoding != MPG123_ENC_SIGNED_16 || rate <= 0 || channels < 1 || channels > 2) {
        return Fail("unsupported output format");
      }
      // A second format in one file: the sound ends where it changes.
      if (out.sampleRate != 0 && (out.sampleRate != static_cast<uint32_t>(rate) || out.channels != channels)) break;
      out.sampleRate = static_cast<uint32_t>(rate);
      out.channels = static_cast<uint16_t>(channels);
    }
    if (done > 0) {
      if (out.sampleRate == 0) return Fail("samples before a format");
      if (done > maxBytes - out.pcm.size()) {
        return Fail("the decoded sound exceeds " + std::to_string(maxBytes) + " bytes");
      }
      // Grown by doubling but never past the limit.
      const size_t needed = out.pcm.size() + done;
      if (needed > out.pcm.capacity()) out.pcm.reserve(std::min(maxBytes, std::max(needed, out.pcm.capacity() * 2)));
      out.pcm.insert(out.pcm.end(), buffer, buffer + done);
      idle = 0;
    } else if (++idle > 1000) {
      break;  // no progress: the decoder is stuck
    }
    if (ret == MPG123_OK || ret == MPG123_NEW_FORMAT) continue;
    // All input used (the decoder wants more), the end, or an error after which what was
    // decoded so far is kept: a damaged tail does not lose the sound.
    break;
  }
  const size_t frameBytes = size_t{2} * out.channels;
  if (frameBytes == 0 || out.pcm.size() < frameBytes) return Fail("no MPEG audio frames");
  out.pcm.resize(out.pcm.size() / frameBytes * frameBytes);
  r.ok = true;
  return r;
}

}  // namespace gw::audio
