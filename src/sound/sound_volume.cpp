/*
 * Turns the user's preferences into levels on the music stream and the sound output, and shuts
 * both down.
 */
#include "sound/sound_volume.h"

#include "platform/audio/volume.h"

namespace gw::sound {

void ApplyMusicVolume(audio::MusicStream& music, const SoundPreferences& preferences) {
  if (music.IsOpen()) music.SetLevel(audio::MusicLevel(preferences.volume, preferences.muted()));
}

void ApplyMasterVolume(audio::SoundOutput& output, const SoundPreferences& preferences) {
  if (output.IsOpen()) output.SetMasterLevel(audio::MasterLevel(preferences.volume, preferences.muted()));
}

void ReleaseSound(audio::Mixer& mixer) {
  if (mixer.sound().IsOpen()) {
    // Level 0 is full level, as ApplyMasterVolume gives at volume 100. The music is stopped and
    // released whether or not the output was open.
    mixer.sound().SetMasterLevel(0);
    mixer.sound().Stop();
  }
  mixer.music().Stop();
  mixer.music().Release();
}

}  // namespace gw::sound
