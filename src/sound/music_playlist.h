#pragma once
// The background music: the show's audio files played one after another on the music
// stream, in list order and then again from the first; a single file loops in place
// (rewound, not reloaded). Each completion the main loop receives advances the list. A file
// that cannot be played is passed over (it would never complete and so stop the music).
#include <cstddef>
#include <functional>
#include <vector>

#include "sound/audio_source.h"
#include "sound/sound_preferences.h"

namespace gw::sound {

class TempAudioDirectory;

class MusicPlaylist {
 public:
  // Preferences are re-read at each new file, so a change takes effect with the next one.
  using PreferenceReader = std::function<SoundPreferences()>;

  MusicPlaylist(audio::MusicStream& music, PreferenceReader readPreferences, TempAudioDirectory* temp = nullptr);

  // Replaces the list and starts its first file (nothing when the list is empty).
  void Start(std::vector<AudioSource> files);
  // A music event from the main loop: completion (1) plays the next file; any other code,
  // and -1 for "no event", is ignored.
  void OnMediaEvent(int code);

  // The next file to play.
  size_t position() const { return position_; }
  const std::vector<AudioSource>& files() const { return files_; }

 private:
  void PlayNext();

  audio::MusicStream& music_;
  PreferenceReader readPreferences_;
  TempAudioDirectory* temp_;
  std::vector<AudioSource> files_;
  size_t position_ = 0;
};

// Plays one source on the stream from memory (a stored file is read first), falling back to
// a private temporary file when the decoders need one. False when nothing plays.
bool PlayAudioSource(audio::MusicStream& music, AudioSource& source, TempAudioDirectory* temp);

}  // namespace gw::sound
