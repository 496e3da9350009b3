/*
 * Opens the one SDL2_mixer device that the music stream and the sound output share, hands out
 * mixer channels to sound channels, and carries music completions from the audio thread to the
 * main loop. The finished hook counts a pending completion and posts one user event of the
 * registered type. The loop then takes the completions one at a time with NextMusicEvent. While
 * the suppress flag is set, the hook counts and posts nothing, so halts and replacements run under
 * Quietly do not look like completions.
 */
#include "platform/audio/sdl_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>

#include "platform/audio/mixer.h"
#include "platform/audio/music_events.h"

namespace gw::audio {

namespace {

// Written by the audio thread, read on the main thread.
std::atomic<uint32_t> gEventType{0};
std::atomic<int> gPending{0};
std::atomic<bool> gSuppress{false};

void SDLCALL OnMusicFinished() {
  // A muted hook neither counts nor posts, so a halt made under Quietly leaves nothing queued.
  if (gSuppress.load()) return;
  gPending.fetch_add(1);
  SDL_Event event{};
  event.type = gEventType.load();
  event.user.code = kMusicComplete;
  // Before RegisterMusicEvent has run, the type is 0: the completion is still counted but no event
  // is posted.
  if (event.type != 0) SDL_PushEvent(&event);
}

}  // namespace

uint32_t MusicEventType() { return gEventType.load(); }

int NextMusicEvent() {
  int pending = gPending.load();
  while (pending > 0) {
    // On failure compare_exchange_weak reloads `pending`, so a racing increment from the hook only
    // causes a retry; each call takes exactly one completion.
    if (gPending.compare_exchange_weak(pending, pending - 1)) return kMusicComplete;
  }
  return -1;
}

namespace sdl {

bool RegisterMusicEvent() {
  // The type is registered once and reused by every later open.
  if (gEventType.load() != 0) return true;
  const Uint32 type = SDL_RegisterEvents(1);
  // SDL_RegisterEvents returns (Uint32)-1 when no event types are left.
  if (type == static_cast<Uint32>(-1)) return false;
  gEventType.store(type);
  return true;
}

void InstallMusicHook(bool on) { Mix_HookMusicFinished(on ? OnMusicFinished : nullptr); }
void ClearMusicEvents() { gPending.store(0); }
void SuppressMusicHook(bool on) { gSuppress.store(on); }

bool Device::Open() {
  if (open) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  Mix_Init(MIX_INIT_MP3);
  // 44100 Hz, signed 16-bit samples in native order, stereo, with a 1024-sample buffer.
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    // A failed open undoes the init steps above, so a later Open can try again from the start.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // The device starts with no mixer channels; Claim grows the count one at a time.
  Mix_AllocateChannels(0);  // one per sound channel, added as they come
  open = true;
  return true;
}

Device::~Device() {
  if (!open) return;
  // The hook is removed and the music halted while muted, so closing posts no completion.
  Quietly([] {
    InstallMusicHook(false);
    Mix_HaltMusic();
  });
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int Device::Claim(SdlSoundChannel* channel) {
  // A slot a destroyed channel set to null is reused first; the slot index is the mixer channel
  // number.
  auto it = std::find(channels.begin(), channels.end(), nullptr);
  if (it != channels.end()) {
    *it = channel;
    return static_cast<int>(it - channels.begin());
  }
  if (channels.size() >= 256) return -1;
  channels.push_back(channel);
  // The mixer's channel count is grown to match, so the new index names a real channel.
  Mix_AllocateChannels(static_cast<int>(channels.size()));
  return static_cast<int>(channels.size()) - 1;
}

}  // namespace sdl
}  // namespace gw::audio
