// Preferences, and how they reach the music, the sound output and the device release.
#include <gtest/gtest.h>

#include "platform/audio/fake_mixer.h"
#include "platform/audio/wav_reader.h"
#include "platform/audio/test_wavs.h"
#include "platform/config/config_data.h"
#include "sound/sound_preferences.h"
#include "sound/sound_volume.h"

namespace gw::sound {
namespace {

constexpr const char* kKey = "Software\\Brimvale\\Tessaline\\Screensaver\\";

TEST(SoundPreferences, DefaultsAndStoredValuesUnderTheirQuotedNames) {
  config::ConfigData data;
  // Empty config data gives volume 100, balance 50 and no mute.
  SoundPreferences p = ReadSoundPreferences(data, kKey);
  EXPECT_EQ(p.volume, 100u);
  EXPECT_EQ(p.balance, 50u);
  EXPECT_FALSE(p.muted());

  // Names are looked up with their quotes, so this unquoted write leaves the volume at its default
  // of 100.
  data.WriteDword(kKey, "SoundVolume", 10);  // without the quotes: another value
  data.WriteDword(kKey, "\"SoundBalance\"", 0);
  // A stored mute value of 7 reads as muted.
  data.WriteDword(kKey, "\"MuteSound\"", 7);
  p = ReadSoundPreferences(data, kKey);
  EXPECT_EQ(p.volume, 100u);
  EXPECT_EQ(p.balance, 0u);
  EXPECT_TRUE(p.muted());
  data.WriteDword(kKey, "\"SoundVolume\"", 0);
  // A stored 0 is read back as 0 and is not replaced by the default.
  EXPECT_EQ(ReadSoundPreferences(data, kKey).volume, 0u);
}

// Volume 0 gives -4000 for music and -5000 for the master level. A mute gives -10000 to both,
// whatever the volume (40 or 100).
TEST(SoundVolume, MusicAndMasterFollowVolumeAndMute) {
  struct Case {
    uint32_t volume, mute;
    int music, master;
  } cases[] = {{100, 0, 0, 0}, {0, 0, -4000, -5000}, {100, 1, -10000, -10000}, {40, 1, -10000, -10000}};
  for (const Case& c : cases) {
    audio::FakeMixer mixer;
    mixer.music().Open();
    mixer.sound().Open();
    const SoundPreferences p{.volume = c.volume, .balance = 50, .mute = c.mute};
    ApplyMusicVolume(mixer.music(), p);
    ApplyMasterVolume(mixer.sound(), p);
    EXPECT_EQ(mixer.fakeMusic().level, c.music) << c.volume << "/" << c.mute;
    EXPECT_EQ(mixer.sound().MasterLevel(), c.master) << c.volume << "/" << c.mute;
  }
}

TEST(SoundVolume, ReleasingDeviceResourcesStopsEverything) {
  audio::FakeMixer mixer;
  mixer.music().Open();
  mixer.sound().Open();
  // The master level is set away from 0 first, so the check below shows the release reset it.
  mixer.sound().SetMasterLevel(-10000);
  const auto tone = audio::testing::ToneWav(0.1);
  auto channel = mixer.sound().CreateChannel(audio::ReadWav(tone).sound);
  ASSERT_TRUE(channel);
  channel->Play(true);
  mixer.music().PlayMemory(std::make_shared<const std::vector<uint8_t>>(tone), "a.wav");

  // Releasing resets the master level to 0, stops the playing channel and closes the music. The
  // music's last two calls must be a stop and then a release, in that order.
  ReleaseSound(mixer);
  EXPECT_EQ(mixer.sound().MasterLevel(), 0);
  EXPECT_FALSE(channel->IsPlaying());
  EXPECT_FALSE(mixer.music().IsOpen());
  const auto& calls = mixer.fakeMusic().calls;
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "stop");
  EXPECT_EQ(calls.back(), "release");
}

}  // namespace
}  // namespace gw::sound
