// The playing side of WAV and MP3 sound objects against the fake mixer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/fake_mixer.h"
#include "platform/audio/test_wavs.h"
#include "platform/audio/volume.h"
#include "sound/mp3_playback.h"
#include "sound/timeline_state.h"
#include "sound/wav_playback.h"

namespace gw::sound {
namespace {

using audio::FakeSoundChannel;
using namespace audio::testing;

constexpr int kFadingIn = 2;

FakeSoundChannel& Fake(const std::shared_ptr<audio::SoundChannel>& c) { return static_cast<FakeSoundChannel&>(*c); }

class WavSound : public ::testing::Test {
 protected:
  void SetUp() override { output.Open(); }
  audio::FakeSoundOutput output;
  // Two seconds at 44.1 kHz, 16-bit stereo.
  std::vector<uint8_t> file = SimpleWav({.channels = 2, .rate = 44100, .bits = 16}, std::vector<uint8_t>(352800));
};

TEST_F(WavSound, LoadGivesTheTimelineLengthAndStartAppliesVolumeAndBalance) {
  WavPlayback wav;
  ASSERT_TRUE(wav.Load(&output, file));
  EXPECT_EQ(wav.durationHundredths(), 200);
  wav.Start(100, 50);
  EXPECT_EQ(Fake(wav.channel()).level, 0);
  EXPECT_EQ(Fake(wav.channel()).pan, 0);
  wav.Start(0, 0);
  EXPECT_EQ(Fake(wav.channel()).level, -5000);
  EXPECT_EQ(Fake(wav.channel()).pan, -5000);
  // The channel follows the output's master level (mute included).
  output.SetMasterLevel(-10000);
  EXPECT_EQ(Fake(wav.channel()).MasterLevel(), -10000);
}

TEST_F(WavSound, TheTimelinePlaysAndStopsIt) {
  WavPlayback wav;
  ASSERT_TRUE(wav.Load(&output, file));
  FakeSoundChannel& ch = Fake(wav.channel());

  wav.Update(kFadingIn, true);  // only a steady timeline starts it
  EXPECT_FALSE(ch.IsPlaying());
  wav.Update(kTimelineSteady, /*alwaysOn=*/true);
  EXPECT_TRUE(ch.IsLooping());
  wav.Update(kTimelineSteady, true);
  EXPECT_EQ(ch.plays, 1);  // playing: not restarted
  wav.Update(kTimelineInvisible, true);
  EXPECT_FALSE(ch.IsPlaying());

  // Other timeline modes play once; a single play is left to run out when hidden.
  wav.Update(kTimelineSteady, /*alwaysOn=*/false);
  EXPECT_TRUE(ch.IsPlaying());
  EXPECT_FALSE(ch.IsLooping());
  wav.Update(kTimelineInvisible, false);
  EXPECT_TRUE(ch.IsPlaying());
  ch.Finish();
  wav.Update(kTimelineSteady, false);  // over and still steady: again from the start
  EXPECT_EQ(ch.plays, 3);

  const WavPlayback clone = wav;
  EXPECT_EQ(clone.channel(), wav.channel());
  EXPECT_EQ(clone.durationHundredths(), 200);

  wav.Stop();
  EXPECT_FALSE(ch.IsPlaying());
  wav.PlayOnce();
  EXPECT_TRUE(ch.IsPlaying());
  EXPECT_FALSE(ch.IsLooping());
}

TEST_F(WavSound, BrokenOrMissingResourcesStaySilent) {
  WavPlayback wav;
  Error error;
  EXPECT_FALSE(wav.Load(&output, std::vector<uint8_t>{'R', 'I', 'F', 'F'}, &error));
  EXPECT_NE(error.message.find("WAV"), std::string::npos);
  EXPECT_FALSE(wav.Load(&output, {}, &error));
  EXPECT_FALSE(wav.loaded());
  wav.Start(100, 50);
  wav.Update(kTimelineSteady, true);
  wav.Stop();
  wav.PlayOnce();

  audio::FakeSoundOutput closed;
  closed.deviceAvailable = false;
  closed.Open();
  EXPECT_FALSE(wav.Load(&closed, file, &error));
  EXPECT_EQ(wav.durationHundredths(), 200);  // the timeline still gets the sound's length
}

TEST(Mp3Sound, PlaysWhileSteadyAtItsOwnLevelsIgnoringTheMasterLevelButNotTheMute) {
  audio::FakeSoundOutput output;
  output.Open();
  output.compressedSeconds = 2.61;
  output.SetMasterLevel(audio::MasterLevel(0, false));  // the master volume does not reach MP3 sounds
  Mp3Playback mp3;
  ASSERT_TRUE(mp3.Prepare(output, "C:\\x\\song.mp3", {1, 2, 3}));
  EXPECT_EQ(mp3.durationHundredths(), 200);  // whole seconds
  FakeSoundChannel& ch = Fake(mp3.channel());
  EXPECT_FALSE(ch.IsPlaying());
  EXPECT_EQ(ch.MasterLevel(), 0);
  // A mute does: an MP3 sound keeps its own level but the muted output is silent.
  output.SetMasterLevel(audio::MasterLevel(100, true));
  EXPECT_EQ(ch.MasterLevel(), audio::kSilence);
  output.SetMasterLevel(0);

  mp3.Update(kFadingIn, 100, 50);
  EXPECT_FALSE(ch.IsPlaying());
  mp3.Update(kTimelineSteady, 0, 0);
  EXPECT_TRUE(ch.IsPlaying());
  EXPECT_FALSE(ch.IsLooping());
  EXPECT_EQ(ch.level, -4000);
  EXPECT_EQ(ch.pan, -4000);
  ch.Finish();
  mp3.Update(kTimelineSteady, 100, 100);  // at its end while steady: again
  EXPECT_EQ(ch.plays, 2);
  EXPECT_EQ(ch.level, 0);
  EXPECT_EQ(ch.pan, 4000);
  mp3.Update(kTimelineInvisible, 100, 100);
  EXPECT_FALSE(ch.IsPlaying());

  // A clone decodes a channel of its own; a WAV clone shares its original's.
  const Mp3Playback mp3Clone = mp3;
  EXPECT_FALSE(mp3Clone.prepared());
  EXPECT_EQ(mp3Clone.durationHundredths(), 0);
}

TEST(Mp3Sound, WithoutBytesOnlyAnExistingStoredFileIsRead) {
  audio::FakeSoundOutput output;
  output.Open();
  Mp3Playback mp3;
  EXPECT_FALSE(mp3.Prepare(output, "C:\\x\\song.mp3", {}));
  EXPECT_FALSE(mp3.Prepare(output, "/dev/zero", {}));
  mp3.Update(kTimelineSteady, 100, 50);  // nothing to play, nothing breaks

  const auto path = std::filesystem::temp_directory_path() / ("gw-mp3-" + std::to_string(::getpid()) + ".mp3");
  std::ofstream(path) << "mp3";
  EXPECT_TRUE(mp3.Prepare(output, path.string(), {}));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace gw::sound
