#pragma once
// The audio device as the SDL2_mixer stream, output and channels share it, and the music
// event plumbing between the mixer's audio thread and the main loop. Internal to this folder.
#include <vector>

namespace gw::audio::sdl {

class SdlSoundChannel;

// Opened on first use by the music stream or the sound output, closed when the last holder
// (the mixer or a channel that outlives it) lets go.
struct Device {
  bool open = false;
  int masterLevel = 0;                     // hundredths of a decibel over WAV channels
  std::vector<SdlSoundChannel*> channels;  // index = mixer channel; null when free

  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  ~Device();

  // False when there is no audio device.
  bool Open();
  // A mixer channel for the sound channel, -1 when all 256 are taken.
  int Claim(SdlSoundChannel* channel);
};

// Music events. The finished hook queues a completion and posts the SDL event.
bool RegisterMusicEvent();     // false when SDL has no event types left
void InstallMusicHook(bool on);
void ClearMusicEvents();       // drops completions of what played before
void SuppressMusicHook(bool on);

// Runs `f` (which stops or replaces the music) with the finished hook muted: the mixer
// reports that through the hook too, but it is not a completion.
template <typename F>
void Quietly(F&& f) {
  SuppressMusicHook(true);
  f();
  SuppressMusicHook(false);
}

}  // namespace gw::audio::sdl
