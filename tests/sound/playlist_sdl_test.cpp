// The playlist driven the way the saver's loop drives it: the mixer's completion arrives as
// an SDL event, the loop takes the code and hands it to the playlist. On SDL's file-writing
// audio driver, so no sound card is needed.
#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/audio/mixer.h"
#include "platform/audio/music_events.h"
#include "platform/audio/test_wavs.h"
#include "sound/music_playlist.h"

namespace gw::sound {
namespace {

TEST(PlaylistOnTheMixer, CompletionsAdvanceThroughTheListAndWrapAround) {
  const auto out = std::filesystem::temp_directory_path() / ("gw-playlist-" + std::to_string(::getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  {
    auto mixer = audio::CreateSdlMixer();
    ASSERT_TRUE(mixer->music().Open());
    MusicPlaylist playlist(mixer->music(), [] { return SoundPreferences{}; });
    std::vector<AudioSource> files;
    for (const char* name : {"one.wav", "two.wav", "three.wav"}) {
      files.push_back(PrepareAudioFile(name, audio::testing::ToneWav(0.08)));
    }
    playlist.Start(std::move(files));
    EXPECT_EQ(playlist.position(), 1u);

    // The loop: one code taken per music event, handed to the playlist.
    std::vector<size_t> positions;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (positions.size() < 4 && std::chrono::steady_clock::now() < end) {
      SDL_Event e;
      if (!SDL_WaitEventTimeout(&e, 50) || e.type != audio::MusicEventType()) continue;
      playlist.OnMediaEvent(audio::NextMusicEvent());
      positions.push_back(playlist.position());
      EXPECT_TRUE(mixer->music().IsPlaying());
    }
    EXPECT_EQ(positions, (std::vector<size_t>{2, 3, 1, 2}));
  }
  std::filesystem::remove(out);
}

}  // namespace
}  // namespace gw::sound
