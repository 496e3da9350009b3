#include "sound/music_playlist.h"

#include "platform/audio/volume.h"
#include "sound/sound_volume.h"
#include "sound/temp_audio_directory.h"

namespace gw::sound {

bool PlayAudioSource(audio::MusicStream& music, AudioSource& source, TempAudioDirectory* temp) {
  if (!music.IsOpen()) return false;
  // A stored file is read now (and held only while it plays), under the limit.
  audio::SharedBytes bytes = source.bytes;
  if (!source.storedFile.empty()) {
    std::vector<uint8_t> read = ReadStoredFile(source.storedFile);
    if (!read.empty()) bytes = std::make_shared<const std::vector<uint8_t>>(std::move(read));
  }
  if (!bytes || bytes->empty()) return false;
  if (music.PlayMemory(bytes, source.name)) return true;
  if (!temp) return false;
  if (!source.tempFile) source.tempFile = temp->Write(source.name, *bytes);
  return source.tempFile && music.PlayFile(*source.tempFile);
}

MusicPlaylist::MusicPlaylist(audio::MusicStream& music, PreferenceReader readPreferences, TempAudioDirectory* temp)
    : music_(music), readPreferences_(std::move(readPreferences)), temp_(temp) {}

void MusicPlaylist::Start(std::vector<AudioSource> files) {
  files_ = std::move(files);
  position_ = 0;
  if (!files_.empty()) PlayNext();
}

void MusicPlaylist::PlayNext() {
  // A file that does not play never completes, so it would end the music for good: it is
  // skipped. When none plays (or there is no device) the music stays silent.
  for (size_t tries = 0; tries < files_.size(); ++tries) {
    if (position_ >= files_.size()) position_ = 0;
    const bool playing = PlayAudioSource(music_, files_[position_], temp_);
    ++position_;
    if (playing || !music_.IsOpen()) break;
  }
  ApplyMusicVolume(music_, readPreferences_ ? readPreferences_() : SoundPreferences{});
}

void MusicPlaylist::OnMediaEvent(int code) {
  if (code != audio::kMusicComplete) return;
  if (position_ >= files_.size()) {
    if (files_.size() == 1) {
      music_.Rewind();
      return;
    }
    position_ = 0;
  }
  if (files_.empty()) return;
  PlayNext();
}

}  // namespace gw::sound
