#pragma once
// The process's sound as the players and sound objects see it: one music stream (the
// background playlist) and a sound output with one channel per sound object. The SDL2_mixer
// implementation plays through the audio device; a fake records what it is asked (tests).
//
// No audio device is an expected state, not an error: opening answers false, and every
// later call on an unopened stream or output does nothing, so the saver runs silent.
// Levels and pans are in hundredths of a decibel (see volume.h).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace gw::audio {

struct WavSound;

// The music event code for "the stream played to its end".
constexpr int kMusicComplete = 1;

// Bytes that must stay alive while the mixer reads them.
using SharedBytes = std::shared_ptr<const std::vector<uint8_t>>;

class MusicStream {
 public:
  virtual ~MusicStream() = default;

  // Opens the stream on the audio device; its completions from then on arrive on the main
  // loop as the music event (music_events.h). False when there is no device.
  virtual bool Open() = 0;
  virtual bool IsOpen() const = 0;
  // Plays a file's bytes from the start, replacing what played before. The name's extension
  // helps pick the decoder; the content decides. False when closed or undecodable.
  virtual bool PlayMemory(SharedBytes bytes, std::string_view name) = 0;
  // Plays a file on disk (for formats the decoders cannot read from memory).
  virtual bool PlayFile(const std::filesystem::path& path) = 0;
  // Plays the current file again from its start.
  virtual void Rewind() = 0;
  virtual void Stop() = 0;
  // Stops and lets go of the device; the stream stays closed until opened again.
  virtual void Release() = 0;
  // The next pending event code (kMusicComplete), -1 when none; one per call.
  virtual int NextEvent() = 0;
  virtual void SetLevel(int level) = 0;
  virtual bool IsPlaying() const = 0;
};

class SoundChannel {
 public:
  virtual ~SoundChannel() = default;
  virtual void SetLevel(int level) = 0;
  virtual void SetPan(int pan) = 0;
  // Plays from the start, repeating until stopped when `loop`.
  virtual bool Play(bool loop) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  // Playing and repeating.
  virtual bool IsLooping() const = 0;
  virtual double DurationSeconds() const = 0;
};

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Opens the output (succeeds at once when open); false when there is no device.
  virtual bool Open() = 0;
  virtual bool IsOpen() const = 0;
  // The master level over the channels that follow it (WAV sounds).
  virtual void SetMasterLevel(int level) = 0;
  virtual int MasterLevel() const = 0;
  // Stops every channel.
  virtual void Stop() = 0;
  // A channel over PCM samples (copied and converted). Null when closed or unconvertible.
  virtual std::shared_ptr<SoundChannel> CreateChannel(const WavSound& wav) = 0;
  // A channel over a compressed file (MP3) decoded by the mixer; it does not follow the
  // master level, except that a muted master level (kSilence) silences it too. Null when
  // closed or undecodable.
  virtual std::shared_ptr<SoundChannel> CreateCompressedChannel(std::span<const uint8_t> bytes,
                                                                std::string_view name) = 0;
};

class Mixer {
 public:
  virtual ~Mixer() = default;
  virtual MusicStream& music() = 0;
  virtual SoundOutput& sound() = 0;
};

// The mixer on SDL2_mixer. Nothing touches the device until the stream or output is opened.
std::unique_ptr<Mixer> CreateSdlMixer();

// Limits on what one sound may occupy once decoded.
constexpr size_t kMaxSoundBytes = size_t{256} << 20;
constexpr size_t kMaxCompressedBytes = size_t{16} << 20;

}  // namespace gw::audio
