#pragma once
// Volumes and balance as the show and the preferences state them, and their mapping onto
// the mixer. Levels are in hundredths of a decibel: 0 is full level, -10000 (or lower) is
// silence. A pan is the same unit: negative attenuates the right side, positive the left.
#include <cstdint>

namespace gw::audio {

constexpr int kSilence = -10000;
constexpr int kMixerMaxVolume = 128;  // the mixer's full volume

// The preferences: "SoundVolume" 0…100 (larger values count as 100) and "MuteSound".
// Music: -10000 when muted, else (volume - 100) × 40: 0 at 100, -4000 at 0.
int MusicLevel(uint32_t soundVolume, bool muted);
// The master level of sound output: -10000 when muted, else (volume - 100) × 50.
int MasterLevel(uint32_t soundVolume, bool muted);

// A sound object's own settings, volume 0…100 and balance 0 (left) … 100 (right).
// WAV sounds: level (volume - 100) × 50, pan (balance - 50) × 100.
int WavSoundLevel(uint32_t volume);
int WavSoundPan(uint32_t balance);
// MP3 sounds: level (volume - 100) × 40, pan (balance - 50) × 80.
int Mp3SoundLevel(uint32_t volume);
int Mp3SoundPan(uint32_t balance);

// Linear gain 10^(level / 2000), 0 at or below -10000, 1 at or above 0.
double GainFromLevel(int level);
// The mixer volume 0…128 for a level: rounded, at least 1 above silence, 0 at -10000.
int MixerVolume(int level);
// The mixer volume of a sound channel under the master level: the gains multiply.
int MixerVolume(int level, int masterLevel);

// Left and right gains 0…255 for a pan: the far side is attenuated by |pan|.
struct PanGains {
  uint8_t left = 255;
  uint8_t right = 255;
  bool operator==(const PanGains&) const = default;
};
PanGains PanFromLevel(int pan);

}  // namespace gw::audio
