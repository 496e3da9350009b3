#pragma once
// The playing side of an MP3 sound object: the file decoded once into its own channel on the
// sound output (it does not follow the master level, only the mute), and the rules
// by which the object's timeline plays and stops it. Nothing is written to disk.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/mixer.h"

namespace gw::sound {

class Mp3Playback {
 public:
  Mp3Playback() = default;
  // A copy (a cloned sound) starts with nothing prepared and decodes its own channel.
  Mp3Playback(const Mp3Playback&) {}
  Mp3Playback& operator=(const Mp3Playback& other) {
    if (this != &other) *this = Mp3Playback();
    return *this;
  }
  Mp3Playback(Mp3Playback&&) = default;
  Mp3Playback& operator=(Mp3Playback&&) = default;

  // Decodes the sound's bytes, or when it has none, the file at its stored name (only an
  // existing regular file under the size limit). False when nothing decodes: silent.
  bool Prepare(audio::SoundOutput& output, std::string_view name, std::vector<uint8_t> bytes);
  bool prepared() const { return channel_ != nullptr; }
  // The length in whole seconds, in hundredths (the timeline's visible time).
  int durationHundredths() const { return duration_; }

  // Every frame while the object is active: starts from the beginning with the object's
  // volume and balance whenever the timeline is steady and nothing plays (so it repeats
  // while the timeline stays steady), and stops when the timeline turns invisible.
  void Update(int timelineState, uint32_t volume, uint32_t balance);
  void Stop();

  const std::shared_ptr<audio::SoundChannel>& channel() const { return channel_; }

 private:
  std::shared_ptr<audio::SoundChannel> channel_;
  int duration_ = 0;
};

}  // namespace gw::sound
