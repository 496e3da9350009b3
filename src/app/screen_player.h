#pragma once
// ScreenPlayer: what one screen shows. Its first frame draws the start-up picture, its
// second reads the show into the player's own slideshow and resource store and starts the
// music, and every later frame advances and draws the slideshow.
//
//   empty --frame 1--> splash shown --frame 2--> loaded (playing; never cleared)
//
// The player owns its slideshow, view and store; the music stream and the sound output
// are the process's, reached through PlayerServices.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "base/error.h"
#include "platform/gfx/resources.h"
#include "slideshow/screen_view.h"
#include "sound/sound_preferences.h"

class DS_SlideShow_Light;
class DS_DocResManager;

namespace gw::gfx {
class Device;
}
namespace gw::audio {
class Mixer;
}
namespace gw::sound {
class MusicPlaylist;
class TempAudioDirectory;
}  // namespace gw::sound

namespace gw::app {

// What the players share: the process's sound and preferences, and where shows come from.
struct PlayerServices {
  audio::Mixer* mixer = nullptr;  // null: the players are silent
  sound::TempAudioDirectory* temp = nullptr;
  // The sound preferences, read afresh at each call.
  std::function<sound::SoundPreferences()> readSoundPreferences;
  // The picture position (0 stretch, 1 fit, 2 fill).
  std::function<int()> picturePosition;
  // The show's bytes (they must live as long as the process); the executable's show by default.
  std::function<Error(std::span<const uint8_t>*)> showBytes;
};

class ScreenPlayer {
 public:
  ScreenPlayer();
  ~ScreenPlayer();
  ScreenPlayer(const ScreenPlayer&) = delete;
  ScreenPlayer& operator=(const ScreenPlayer&) = delete;

  void SetServices(const PlayerServices* services) { services_ = services; }

  // The frame's step on the player's device at show time `appTime` (seconds). A show that
  // cannot be read comes back as the media error; the player then stays loaded and
  // draws nothing.
  Error Draw(gfx::Device& device, float appTime);
  // The start-up picture ("DDS" 5), a square two thirds of the back buffer's height,
  // centred on black.
  void DrawSplash(gfx::Device& device);
  // Reads the show, creates its objects, applies the picture position, starts the music
  // (the playlist plays each file in turn, then repeats the list; one file loops in place)
  // and sets the sound output's master level.
  Error LoadAndStart(gfx::Device& device);
  // A music event: completion (1) plays the next file, repeating the list; others are ignored.
  void OnMediaEvent(int code);
  // Device resources go: the music and sounds stop, the music stream is let go, and the
  // slideshow releases its device objects.
  void ReleaseVolatileResources();
  // Device resources are back: the slideshow makes its device objects again and, when
  // `restartMusic`, the music stream reopens and the playlist starts again from its first file.
  void RestoreAfterReset(bool restartMusic);

  bool loaded() const { return loaded_; }
  bool splashShown() const { return splashShown_; }
  DS_SlideShow_Light* slideshow() const { return slideshow_.get(); }
  DS_DocResManager* store() const { return store_.get(); }
  ScreenView& view() { return view_; }
  // The next music file to play (an index into the slideshow's audio files).
  size_t musicPosition() const;
  size_t musicFileCount() const;
  const gfx::TexturePtr& splashTexture() const { return splashTexture_; }

 private:
  const PlayerServices* services_ = nullptr;
  gfx::VertexBufferPtr splashQuad_;
  gfx::TexturePtr splashTexture_;
  std::unique_ptr<DS_SlideShow_Light> slideshow_;
  ScreenView view_;
  std::unique_ptr<DS_DocResManager> store_;
  std::unique_ptr<sound::MusicPlaylist> playlist_;
  bool loaded_ = false;
  bool splashShown_ = false;
};

}  // namespace gw::app
