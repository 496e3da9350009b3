#pragma once
// A mixer without a device for tests of the players and sound objects: it records what it
// is asked, plays nothing, and lets the test finish the music or a channel at will.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/volume.h"

namespace gw::audio {

class FakeMusicStream final : public MusicStream {
 public:
  bool Open() override;
  bool IsOpen() const override { return open_; }
  bool PlayMemory(SharedBytes bytes, std::string_view name) override;
  bool PlayFile(const std::filesystem::path& path) override;
  void Rewind() override;
  void Stop() override;
  void Release() override;
  int NextEvent() override;
  void SetLevel(int level) override;
  bool IsPlaying() const override { return playing_; }

  // The current file plays to its end: the stream stops and queues a completion.
  void Finish();

  bool deviceAvailable = true;     // false: Open fails, as without a sound card
  bool decodesMemory = true;       // false: PlayMemory fails, as with bytes the decoders refuse
  bool decodesFiles = true;        // false: PlayFile fails
  std::vector<std::string> calls;  // "open", "play <name>", "file <path>", "rewind", "stop", "release", "level <n>"
  std::string current;             // what plays (name or path)
  int level = 0;

 private:
  bool open_ = false;
  bool playing_ = false;
  int pending_ = 0;
};

class FakeSoundChannel final : public SoundChannel {
 public:
  // `masterLevel`: the output's level; `muteOnly`: only its mute reaches the channel.
  FakeSoundChannel(double seconds, const int* masterLevel, bool muteOnly = false)
      : seconds_(seconds), master_(masterLevel), muteOnly_(muteOnly) {}
  void SetLevel(int l) override { level = l; }
  void SetPan(int p) override { pan = p; }
  bool Play(bool loop) override;
  void Stop() override { playing_ = false; }
  bool IsPlaying() const override { return playing_; }
  bool IsLooping() const override { return playing_ && looping_; }
  double DurationSeconds() const override { return seconds_; }

  // A sound played once reaches its end.
  void Finish() { playing_ = false; }
  // The master level this channel hears.
  int MasterLevel() const {
    if (!master_) return 0;
    return muteOnly_ && *master_ > kSilence ? 0 : *master_;
  }

  int level = 0;
  int pan = 0;
  int plays = 0;

 private:
  double seconds_;
  const int* master_;  // the output's level, or null
  bool muteOnly_;
  bool playing_ = false;
  bool looping_ = false;
};

class FakeSoundOutput final : public SoundOutput {
 public:
  bool Open() override;
  bool IsOpen() const override { return open_; }
  void SetMasterLevel(int level) override { master_ = level; }
  int MasterLevel() const override { return master_; }
  void Stop() override;
  std::shared_ptr<SoundChannel> CreateChannel(const WavSound& wav) override;
  std::shared_ptr<SoundChannel> CreateCompressedChannel(std::span<const uint8_t> bytes, std::string_view name) override;

  bool deviceAvailable = true;
  double compressedSeconds = 1.0;  // what a compressed sound lasts
  int opens = 0;
  std::vector<std::weak_ptr<FakeSoundChannel>> channels;

 private:
  bool open_ = false;
  int master_ = 0;
};

class FakeMixer final : public Mixer {
 public:
  MusicStream& music() override { return music_; }
  SoundOutput& sound() override { return sound_; }
  FakeMusicStream& fakeMusic() { return music_; }
  FakeSoundOutput& fakeSound() { return sound_; }

 private:
  FakeMusicStream music_;
  FakeSoundOutput sound_;
};

}  // namespace gw::audio
