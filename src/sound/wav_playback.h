#pragma once
// The playing side of a WAV sound object: its channel on the sound output, made from the WAV
// resource on first start, and the rules by which the object's timeline plays and stops it.
// Copies (cloned sounds) share the channel. A missing or malformed resource leaves it silent.
#include <cstdint>
#include <memory>
#include <span>

#include "base/error.h"
#include "platform/audio/mixer.h"

namespace gw::sound {

class WavPlayback {
 public:
  // Reads the WAV and makes its channel. False (the sound stays silent) when the bytes are
  // not a WAV we read (`error` says why), or the output is null, closed or cannot take them.
  bool Load(audio::SoundOutput* output, std::span<const uint8_t> bytes, Error* error = nullptr);
  bool loaded() const { return channel_ != nullptr; }
  // The last Load read a WAV (whether or not a channel could be made for it).
  bool read() const { return read_; }
  // The WAV's length in hundredths of a second (the timeline's visible time); 0 before a load.
  int durationHundredths() const { return duration_; }

  // Applies the object's volume (0…100) and balance (0 left … 100 right).
  void Start(uint32_t volume, uint32_t balance);
  // Every frame while the object is active: an idle channel starts from the beginning when
  // the timeline is steady, repeating when the timeline is always on; a repeating channel
  // stops when the timeline turns invisible (a single play runs out by itself).
  void Update(int timelineState, bool alwaysOn);
  void Stop();
  // Plays the sound once from the beginning (a preview).
  void PlayOnce();

  const std::shared_ptr<audio::SoundChannel>& channel() const { return channel_; }

 private:
  std::shared_ptr<audio::SoundChannel> channel_;
  int duration_ = 0;
  bool read_ = false;
};

}  // namespace gw::sound
