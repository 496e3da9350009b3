// The SDL2_mixer implementation on SDL's file-writing audio driver: what the mixer plays
// lands in a file of 16-bit stereo samples, which the tests read back.
#include <SDL.h>
#include <SDL_mixer.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/mixer.h"
#include "platform/audio/music_events.h"
#include "platform/audio/volume.h"
#include "platform/audio/wav_reader.h"
#include "platform/audio/test_wavs.h"

namespace gw::audio {
namespace {

using namespace std::chrono_literals;
using namespace gw::audio::testing;
namespace fs = std::filesystem;

// Wraps the bytes in a shared const vector, which a music stream can hold for as long as it plays.
SharedBytes Share(std::vector<uint8_t> bytes) { return std::make_shared<const std::vector<uint8_t>>(std::move(bytes)); }

// Waits (up to a limit that only a stalled audio thread reaches) until `done` holds.
template <typename F>
bool WaitUntil(F done, int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    // Polls every 5 ms and returns false once the time is up, so a stalled thread fails the test
    // instead of hanging it.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

struct Peaks {
  int left = 0, right = 0;
  int max() const { return std::max(left, right); }
};

// The mixer writes to a file of its own; Output() reads it once the device is closed.
class DiskAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time from writing to
    // the same file.
    file_ = fs::temp_directory_path() / ("gw-audio-test-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    // The mixer is created only after both variables are set, so SDL opens the disk driver writing
    // to file_.
    mixer_ = CreateSdlMixer();
  }
  void TearDown() override {
    // The mixer is released first so the device is closed before its file is removed.
    mixer_.reset();
    std::error_code ec;
    fs::remove(file_, ec);
  }
  // Closes the device and measures the loudest sample on each side.
  Peaks Output() {
    mixer_.reset();
    std::ifstream in(file_, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Peaks p;
    // Each 4-byte frame is a little-endian 16-bit left sample, then a right one. For example,
    // bytes 0x00 0x40 read as 16384.
    for (size_t i = 0; i + 3 < raw.size(); i += 4) {
      const auto l = static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | (static_cast<uint8_t>(raw[i + 1]) << 8));
      const auto r = static_cast<int16_t>(static_cast<uint8_t>(raw[i + 2]) | (static_cast<uint8_t>(raw[i + 3]) << 8));
      p.left = std::max(p.left, std::abs(int{l}));
      p.right = std::max(p.right, std::abs(int{r}));
    }
    // Fewer than 4000 bytes means the device never wrote the played sound.
    EXPECT_GT(raw.size(), 4000u) << "the device wrote nothing";
    return p;
  }
  // Waits for the music event on SDL's queue.
  bool WaitForMusicEvent(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      SDL_Event e;
      // Drains SDL's queue and returns on the first music event. Other events taken on the way are
      // dropped.
      while (SDL_PollEvent(&e)) {
        if (e.type == MusicEventType()) return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  fs::path file_;
  std::unique_ptr<Mixer> mixer_;
};

// Tone at half amplitude: peak about 16384.
TEST_F(DiskAudio, MusicPlaysFromMemoryAtItsLevel) {
  struct Case {
    int level;
    int minPeak, maxPeak;
  } cases[] = {{0, 15000, 17500}, {-2000, 1300, 2000}, {MusicLevel(100, true), 0, 0}};
  for (const Case& c : cases) {
    // Output() releases the mixer, so every case after the first calls SetUp again for a fresh
    // mixer and file.
    if (!mixer_) SetUp();
    MusicStream& music = mixer_->music();
    ASSERT_TRUE(music.Open()) << SDL_GetError();
    music.SetLevel(c.level);
    // The stream keeps the bytes alive while it plays.
    ASSERT_TRUE(music.PlayMemory(Share(ToneWav(0.3)), "tone.wav"));
    EXPECT_TRUE(music.IsPlaying());
    // Waiting until playing stops makes sure the whole tone was mixed into the file before
    // Output() closes it.
    EXPECT_TRUE(WaitUntil([&] { return !music.IsPlaying(); }));  // all of it was mixed
    const Peaks p = Output();
    EXPECT_GE(p.max(), c.minPeak) << "level " << c.level;
    EXPECT_LE(p.max(), c.maxPeak) << "level " << c.level;
  }
}

TEST_F(DiskAudio, EachCompletionPostsOneEventAndStoppingPostsNone) {
  MusicStream& music = mixer_->music();
  ASSERT_TRUE(music.Open());
  ASSERT_NE(MusicEventType(), 0u);
  // -1 is what NextEvent gives when no event is waiting.
  EXPECT_EQ(music.NextEvent(), -1);

  ASSERT_TRUE(music.PlayMemory(Share(ToneWav(0.1)), "first.wav"));
  ASSERT_TRUE(WaitForMusicEvent(5000));
  EXPECT_EQ(music.NextEvent(), kMusicComplete);
  EXPECT_EQ(music.NextEvent(), -1);  // one event per message
  EXPECT_FALSE(music.IsPlaying());

  // Rewinding plays the same file again, to another completion.
  music.Rewind();
  EXPECT_TRUE(music.IsPlaying());
  ASSERT_TRUE(WaitForMusicEvent(5000));
  EXPECT_EQ(music.NextEvent(), kMusicComplete);

  // Stopping, or replacing a file that plays, is not a completion.
  ASSERT_TRUE(music.PlayMemory(Share(ToneWav(1.0)), "long.wav"));
  // The second PlayMemory replaces a file that is still playing, and that replacement must not
  // post a completion.
  ASSERT_TRUE(music.PlayMemory(Share(ToneWav(1.0)), "other.wav"));
  music.Stop();
  // 300 ms with no music event shows that neither the replacement nor Stop() posted one.
  EXPECT_FALSE(WaitForMusicEvent(300));
  EXPECT_EQ(music.NextEvent(), -1);

  // A released stream does nothing and reports nothing.
  music.Release();
  EXPECT_FALSE(music.IsOpen());
  EXPECT_FALSE(music.PlayMemory(Share(ToneWav(0.1)), "late.wav"));
  EXPECT_EQ(music.NextEvent(), -1);
}

TEST_F(DiskAudio, SoundChannelsFollowTheMasterLevelAndPan) {
  struct Case {
    const char* what;
    int master, pan;
    int minLeft, maxLeft, minRight, maxRight;
    bool compressed = false;  // a sound object's compressed file: only the mute reaches it
  } cases[] = {
      {"full", 0, 0, 15000, 17500, 15000, 17500},
      {"muted master", MasterLevel(100, true), 0, 0, 0, 0, 0},
      {"master at volume 0", MasterLevel(0, false), 0, 100, 140, 100, 140},  // the lowest step
      {"balance 0", 0, WavSoundPan(0), 15000, 17500, 0, 100},
      {"compressed, master at volume 0", MasterLevel(0, false), 0, 15000, 17500, 15000, 17500, true},
      {"compressed, muted master", MasterLevel(100, true), 0, 0, 0, 0, 0, true},
  };
  const std::vector<uint8_t> tone = ToneWav(0.3);
  for (const Case& c : cases) {
    if (!mixer_) SetUp();
    SoundOutput& out = mixer_->sound();
    ASSERT_TRUE(out.Open());
    EXPECT_TRUE(out.Open());  // opening again succeeds at once
    out.SetMasterLevel(c.master);
    const WavResult wav = ReadWav(tone);
    ASSERT_TRUE(wav);
    auto channel = c.compressed ? out.CreateCompressedChannel(tone, "tone.mp3") : out.CreateChannel(wav.sound);
    ASSERT_TRUE(channel);
    // The channel reports the length of the tone it was made from, 0.3 s.
    EXPECT_NEAR(channel->DurationSeconds(), 0.3, 0.001);
    channel->SetLevel(0);
    channel->SetPan(c.pan);
    ASSERT_TRUE(channel->Play(false));
    EXPECT_TRUE(WaitUntil([&] { return !channel->IsPlaying(); }));
    // The channel is released before Output() closes the device.
    channel.reset();
    const Peaks p = Output();
    EXPECT_GE(p.left, c.minLeft) << c.what;
    EXPECT_LE(p.left, c.maxLeft) << c.what;
    EXPECT_GE(p.right, c.minRight) << c.what;
    EXPECT_LE(p.right, c.maxRight) << c.what;
  }
}

TEST_F(DiskAudio, ChannelsLoopOrPlayOnce) {
  SoundOutput& out = mixer_->sound();
  ASSERT_TRUE(out.Open());
  // A 0.05 s mono tone at 22050 Hz, so the channel has to convert it to the device's format.
  const std::vector<uint8_t> shortTone = ToneWav(0.05, 1, 22050);  // converted to the device's format
  const WavResult wav = ReadWav(shortTone);
  ASSERT_TRUE(wav);
  auto looped = out.CreateChannel(wav.sound);
  auto once = out.CreateChannel(wav.sound);
  ASSERT_TRUE(looped && once);
  ASSERT_TRUE(looped->Play(true));
  ASSERT_TRUE(once->Play(false));
  EXPECT_TRUE(looped->IsLooping());
  EXPECT_FALSE(once->IsLooping());
  EXPECT_TRUE(WaitUntil([&] { return !once->IsPlaying(); }));
  // 100 ms is twice the tone's length, so the one-shot channel has finished while the looped one
  // must still be playing.
  std::this_thread::sleep_for(100ms);  // twice the sound's length: a looped one is still going
  EXPECT_TRUE(looped->IsPlaying());
  EXPECT_TRUE(looped->IsLooping());
  EXPECT_FALSE(once->IsPlaying());
  looped->Stop();
  EXPECT_FALSE(looped->IsPlaying());
  // Stopping the output stops every channel.
  looped->Play(true);
  once->Play(true);
  // Both channels were started looping, so only the output's Stop() can end them.
  out.Stop();
  EXPECT_FALSE(looped->IsPlaying());
  EXPECT_FALSE(once->IsPlaying());
}

TEST_F(DiskAudio, GarbageIsRefusedCleanly) {
  ASSERT_TRUE(mixer_->music().Open());
  ASSERT_TRUE(mixer_->sound().Open());
  const std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'm', 'p', '3', 0, 1, 2, 3, 4, 5};
  EXPECT_FALSE(mixer_->music().PlayMemory(Share(garbage), "song.mp3"));
  // Empty bytes and a null pointer (next line) must be refused like garbage, leaving nothing
  // playing.
  EXPECT_FALSE(mixer_->music().PlayMemory(Share({}), "empty.mp3"));
  EXPECT_FALSE(mixer_->music().PlayMemory(nullptr, "none.mp3"));
  EXPECT_FALSE(mixer_->music().IsPlaying());
  EXPECT_EQ(mixer_->sound().CreateCompressedChannel(garbage, "song.mp3"), nullptr);
  EXPECT_EQ(mixer_->sound().CreateCompressedChannel({}, "empty.mp3"), nullptr);
  EXPECT_FALSE(mixer_->music().PlayFile("/nonexistent/song.mp3"));
}

TEST_F(DiskAudio, Mp3DecodesWhenTheMixerHasADecoder) {
  ASSERT_TRUE(mixer_->sound().Open());
  ASSERT_TRUE(mixer_->music().Open());
  // The devices are opened before this check, and without an MP3 decoder the test is skipped
  // rather than failed.
  if (!Mix_HasChunkDecoder("MP3")) GTEST_SKIP() << "this SDL2_mixer has no MP3 decoder";
  const std::vector<uint8_t> mp3 = SilentMp3(100);  // 100 × 1152 samples at 44.1 kHz
  auto channel = mixer_->sound().CreateCompressedChannel(mp3, "silence.mp3");
  ASSERT_TRUE(channel) << Mix_GetError();
  // The allowance of 0.06 s is a little over two 1152-sample frames at 44.1 kHz.
  EXPECT_NEAR(channel->DurationSeconds(), 100 * 1152 / 44100.0, 0.06);
  EXPECT_TRUE(mixer_->music().PlayMemory(Share(mp3), "silence.mp3"));
  EXPECT_TRUE(mixer_->music().IsPlaying());
}

TEST(NoAudioDevice, EverythingRunsSilent) {
  // An unknown driver name means no device can open, yet CreateSdlMixer still returns a mixer.
  // Every call below must then fail or do nothing.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto mixer = CreateSdlMixer();
  MusicStream& music = mixer->music();
  SoundOutput& out = mixer->sound();
  EXPECT_FALSE(music.Open());
  EXPECT_FALSE(music.IsOpen());
  EXPECT_FALSE(music.PlayMemory(Share(ToneWav(0.1)), "tone.wav"));
  EXPECT_FALSE(music.PlayFile("/tmp/none.wav"));
  music.SetLevel(-2000);
  music.Rewind();
  music.Stop();
  music.Release();
  EXPECT_EQ(music.NextEvent(), -1);
  EXPECT_FALSE(music.IsPlaying());

  EXPECT_FALSE(out.Open());
  out.SetMasterLevel(-10000);
  out.Stop();
  const std::vector<uint8_t> tone = ToneWav(0.1);
  // Creating channels without an opened output returns null for both plain and compressed sound.
  EXPECT_EQ(out.CreateChannel(ReadWav(tone).sound), nullptr);
  EXPECT_EQ(out.CreateCompressedChannel(tone, "tone.wav"), nullptr);
}

}  // namespace
}  // namespace gw::audio
