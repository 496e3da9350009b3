#include "platform/audio/volume.h"

#include <algorithm>
#include <cmath>

namespace gw::audio {

namespace {

// Settings read from outside hold any 32-bit value; the scale ends at 100.
int Percent(uint32_t v) { return static_cast<int>(std::min<uint32_t>(v, 100)); }

}  // namespace

int MusicLevel(uint32_t soundVolume, bool muted) { return muted ? kSilence : (Percent(soundVolume) - 100) * 40; }
int MasterLevel(uint32_t soundVolume, bool muted) { return muted ? kSilence : (Percent(soundVolume) - 100) * 50; }
int WavSoundLevel(uint32_t volume) { return (Percent(volume) - 100) * 50; }
int WavSoundPan(uint32_t balance) { return (Percent(balance) - 50) * 100; }
int Mp3SoundLevel(uint32_t volume) { return (Percent(volume) - 100) * 40; }
int Mp3SoundPan(uint32_t balance) { return (Percent(balance) - 50) * 80; }

double GainFromLevel(int level) {
  if (level <= kSilence) return 0.0;
  if (level >= 0) return 1.0;
  return std::pow(10.0, level / 2000.0);
}

int MixerVolume(int level) { return MixerVolume(level, 0); }

int MixerVolume(int level, int masterLevel) {
  const double gain = GainFromLevel(level) * GainFromLevel(masterLevel);
  if (gain <= 0.0) return 0;
  // The mixer's steps end at about -42 dB; anything quieter that is not silence keeps the
  // lowest step, so only a mute (or -100 dB) is silent.
  return std::clamp(static_cast<int>(std::lround(gain * kMixerMaxVolume)), 1, kMixerMaxVolume);
}

PanGains PanFromLevel(int pan) {
  PanGains g;
  const auto side = [](int attenuation) {
    return static_cast<uint8_t>(std::lround(GainFromLevel(-attenuation) * 255.0));
  };
  pan = std::clamp(pan, kSilence, -kSilence);
  if (pan < 0) g.right = side(-pan);
  if (pan > 0) g.left = side(pan);
  return g;
}

}  // namespace gw::audio
