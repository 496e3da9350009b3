// The music stream on SDL2_mixer's music: one file at a time, read from memory where the
// decoders allow, its completion reported through the music event.
#include "platform/audio/sdl_music_stream.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cctype>
#include <climits>
#include <string>

#include "platform/audio/music_events.h"
#include "platform/audio/volume.h"

namespace gw::audio::sdl {

namespace {

// Maps a file extension, compared case-insensitively, to a decoder hint, e.g. "Theme.MP3" gives
// "mp3" and MUS_MP3; MUS_NONE leaves detection to the mixer.
Mix_MusicType TypeFromName(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return MUS_NONE;
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "mp3" || ext == "mp2" || ext == "mpga") return MUS_MP3;
  if (ext == "wav") return MUS_WAV;
  if (ext == "ogg" || ext == "oga") return MUS_OGG;
  if (ext == "flac") return MUS_FLAC;
  return MUS_NONE;
}

class SdlMusicStream final : public MusicStream {
 public:
  explicit SdlMusicStream(std::shared_ptr<Device> device) : device_(std::move(device)) {}
  ~SdlMusicStream() override { Release(); }

  // The order matters: the device first, then the event type, then stale completions dropped
  // before the hook starts counting.
  bool Open() override {
    if (open_) return true;
    if (!device_->Open()) return false;
    if (!RegisterMusicEvent()) return false;
    ClearMusicEvents();
    InstallMusicHook(true);
    open_ = true;
    return true;
  }
  bool IsOpen() const override { return open_; }

  bool PlayMemory(SharedBytes bytes, std::string_view name) override {
    // The limit exists because SDL_RWFromConstMem takes the size as an int.
    if (!open_ || !bytes || bytes->empty() || bytes->size() > static_cast<size_t>(INT32_MAX)) return false;
    Unload();
    const Mix_MusicType hint = TypeFromName(name);
    // The hinted decoder is tried first, then detection by content; a hint of MUS_NONE makes a
    // single attempt, because of the break below.
    for (Mix_MusicType type : {hint, MUS_NONE}) {
      // A fresh reader is made for each attempt, because a failed attempt closes its reader.
      SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
      if (!rw) return false;
      // The decoder reads the bytes while it plays: the stream keeps them and the reader
      // until the music is freed.
      Mix_Music* music = Mix_LoadMUSType_RW(rw, type, 0);
      if (music) {
        music_ = music;
        rw_ = rw;
        bytes_ = std::move(bytes);
        return Start();
      }
      // With freesrc 0 the mixer leaves the reader open on failure, so it is closed here.
      SDL_RWclose(rw);
      if (hint == MUS_NONE) break;
    }
    return false;
  }

  bool PlayFile(const std::filesystem::path& path) override {
    if (!open_) return false;
    Unload();
    // Music from a file keeps no bytes or reader; Unload only frees the music.
    music_ = Mix_LoadMUS(path.c_str());
    return music_ && Start();
  }

  void Rewind() override {
    // Rewinding plays the loaded music again from its start.
    if (open_ && music_) Start();
  }
  void Stop() override {
    if (!open_) return;
    Quietly([] { Mix_HaltMusic(); });
    // Completions still queued from before the halt are dropped, so they cannot reach the player
    // afterwards.
    ClearMusicEvents();
  }
  void Release() override {
    if (!open_) return;
    // Stop, then free, then remove the hook, so none of these steps posts a completion.
    Stop();
    Unload();
    InstallMusicHook(false);
    open_ = false;
  }

  int NextEvent() override { return open_ ? NextMusicEvent() : -1; }

  // The level is kept so that Start applies it even when it was set before anything played.
  void SetLevel(int level) override {
    level_ = level;
    if (open_) Mix_VolumeMusic(MixerVolume(level));
  }
  bool IsPlaying() const override { return open_ && Mix_PlayingMusic() != 0; }

 private:
  bool Start() {
    bool ok = false;
    Mix_VolumeMusic(MixerVolume(level_));
    // Playing halts any current music, which the mixer reports through the hook, so the call runs
    // muted; a loop count of 0 plays the music once.
    Quietly([&] { ok = Mix_PlayMusic(music_, 0) == 0; });
    // A completion of what played before must not advance the playlist a second time.
    ClearMusicEvents();
    return ok;
  }
  void Unload() {
    if (music_) {
      // Freeing the music also halts it when it is playing, so this runs muted too.
      Quietly([&] { Mix_FreeMusic(music_); });
      music_ = nullptr;
    }
    // The reader is closed only after the music that reads from it is freed, and the bytes are
    // released last.
    if (rw_) SDL_RWclose(rw_);
    rw_ = nullptr;
    bytes_.reset();
  }

  std::shared_ptr<Device> device_;
  bool open_ = false;
  Mix_Music* music_ = nullptr;
  SDL_RWops* rw_ = nullptr;
  SharedBytes bytes_;
  int level_ = 0;
};

}  // namespace

std::unique_ptr<MusicStream> CreateSdlMusicStream(std::shared_ptr<Device> device) {
  return std::make_unique<SdlMusicStream>(std::move(device));
}

}  // namespace gw::audio::sdl
