/*
 * Checks the volume arithmetic against tables of expected numbers. Preference values become music
 * and master levels, sound-object values become levels and pans, and levels become mixer steps and
 * left/right pan gains. Levels run down to -10000, which means silence.
 */
#include "platform/audio/volume.h"

#include <gtest/gtest.h>

namespace gw::audio {
namespace {

// Music drops 40 per step below 100 and master drops 50, so volume 1 gives 99 × -40 = -3960 and 99
// × -50 = -4950. Muting gives -10000 whatever the volume, and values above 100 clamp to full.
TEST(Volume, PreferencesGiveTheMusicAndMasterLevels) {
  struct Case {
    uint32_t volume;
    bool muted;
    int music, master;
  } cases[] = {
      {100, false, 0, 0},        {0, false, -4000, -5000},  {50, false, -2000, -2500},
      {1, false, -3960, -4950},  {100, true, -10000, -10000}, {0, true, -10000, -10000},
      {250, false, 0, 0},        // a stored value past the scale counts as full volume
      {0xFFFFFFFF, false, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MusicLevel(c.volume, c.muted), c.music) << c.volume << (c.muted ? " muted" : "");
    EXPECT_EQ(MasterLevel(c.volume, c.muted), c.master) << c.volume << (c.muted ? " muted" : "");
  }
}

TEST(Volume, SoundObjectsLevelsAndPans) {
  EXPECT_EQ(WavSoundLevel(100), 0);
  EXPECT_EQ(WavSoundLevel(0), -5000);
  EXPECT_EQ(WavSoundPan(50), 0);
  EXPECT_EQ(WavSoundPan(0), -5000);
  EXPECT_EQ(WavSoundPan(100), 5000);
  EXPECT_EQ(Mp3SoundLevel(100), 0);
  EXPECT_EQ(Mp3SoundLevel(0), -4000);
  EXPECT_EQ(Mp3SoundPan(0), -4000);
  EXPECT_EQ(Mp3SoundPan(100), 4000);
  EXPECT_EQ(Mp3SoundPan(75), 2000);
}

// The expected gains fit 10^(level / 2000): -600 gives about 0.501, and 0.501 × 128 rounds to 64.
// Levels at or below -10000 give 0, and positive levels stop at 1.
TEST(Volume, LevelsMapToTheMixersScale) {
  EXPECT_DOUBLE_EQ(GainFromLevel(0), 1.0);
  EXPECT_NEAR(GainFromLevel(-2000), 0.1, 1e-12);
  EXPECT_NEAR(GainFromLevel(-600), 0.501187, 1e-6);
  EXPECT_EQ(GainFromLevel(-10000), 0.0);
  EXPECT_EQ(GainFromLevel(-20000), 0.0);
  EXPECT_EQ(GainFromLevel(500), 1.0);

  EXPECT_EQ(MixerVolume(0), 128);
  EXPECT_EQ(MixerVolume(-600), 64);
  EXPECT_EQ(MixerVolume(-2000), 13);
  EXPECT_EQ(MixerVolume(-4000), 1);  // volume 0 of the music is quiet, not silent
  EXPECT_EQ(MixerVolume(-9999), 1);  // quieter than the mixer's lowest step, but not muted
  EXPECT_EQ(MixerVolume(-10000), 0);
  // A channel under the master level: the gains multiply, and a muted master silences it.
  EXPECT_EQ(MixerVolume(-600, -600), 32);
  EXPECT_EQ(MixerVolume(0, -10000), 0);
  // 10^-2.5 × 128 is about 0.4, which would round to 0; the floor of 1 keeps the channel audible.
  EXPECT_EQ(MixerVolume(0, -5000), 1);
  EXPECT_EQ(MixerVolume(-10000, 0), 0);
}

// The side away from the pan keeps 255 × the gain of |level|, so -600 leaves the right side at
// 128. At ±10000 and beyond, including the int32 extremes, that side is silenced.
TEST(Volume, PanAttenuatesTheFarSide) {
  EXPECT_EQ(PanFromLevel(0), (PanGains{255, 255}));
  EXPECT_EQ(PanFromLevel(-600), (PanGains{255, 128}));
  EXPECT_EQ(PanFromLevel(600), (PanGains{128, 255}));
  EXPECT_EQ(PanFromLevel(-5000), (PanGains{255, 1}));
  EXPECT_EQ(PanFromLevel(10000), (PanGains{0, 255}));
  EXPECT_EQ(PanFromLevel(-10000), (PanGains{255, 0}));
  EXPECT_EQ(PanFromLevel(INT32_MIN), (PanGains{255, 0}));
  EXPECT_EQ(PanFromLevel(INT32_MAX), (PanGains{0, 255}));
}

}  // namespace
}  // namespace gw::audio
