#pragma once
// How the music stream's completions reach the main loop. The mixer's finished hook runs
// on the audio thread; it queues the event code and posts one SDL user event of
// MusicEventType() per code, the stand-in for the window message the player handles. The
// loop, on such an event, takes the code with NextMusicEvent() and hands it to the player.
#include <cstdint>

namespace gw::audio {

// The registered SDL event type, 0 while no music stream has been opened.
uint32_t MusicEventType();
// The next queued event code, -1 when none.
int NextMusicEvent();

}  // namespace gw::audio
