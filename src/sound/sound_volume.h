#pragma once
// The preferences applied to the process's sound: the music's level, the sound output's
// master level, and what happens to both when the device resources go.
#include "platform/audio/mixer.h"
#include "sound/sound_preferences.h"

namespace gw::sound {

// Music: silence when muted, else 0 at volume 100 down to -40 dB at 0.
void ApplyMusicVolume(audio::MusicStream& music, const SoundPreferences& preferences);
// Sound output (when open): silence when muted, else 0 at 100 down to -50 dB at 0.
void ApplyMasterVolume(audio::SoundOutput& output, const SoundPreferences& preferences);
// Device resources released: the output back to full level and stopped, the music stopped
// and released (it is not opened again).
void ReleaseSound(audio::Mixer& mixer);

}  // namespace gw::sound
