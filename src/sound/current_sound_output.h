#pragma once
// The process-wide sound output that sound objects play through: the application sets it
// once its mixer's output is open, before the show's objects are created, and clears it
// before the output goes. Null (the default) or an output that did not open leaves every
// sound object silent.
namespace gw::audio {
class SoundOutput;
}

namespace gw::sound {

audio::SoundOutput* CurrentSoundOutput();
void SetCurrentSoundOutput(audio::SoundOutput* output);

}  // namespace gw::sound
