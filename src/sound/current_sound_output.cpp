/*
 * Stores the process-wide output as a raw, unowned pointer that is read and replaced without
 * locking.
 */
#include "sound/current_sound_output.h"

namespace gw::sound {

namespace {
audio::SoundOutput* gOutput = nullptr;
}  // namespace

audio::SoundOutput* CurrentSoundOutput() { return gOutput; }
void SetCurrentSoundOutput(audio::SoundOutput* output) { gOutput = output; }

}  // namespace gw::sound
