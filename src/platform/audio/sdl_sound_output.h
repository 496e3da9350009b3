#pragma once
// The sound output on SDL2_mixer: one mixer channel per sound channel. Internal.
#include <memory>

#include "platform/audio/mixer.h"
#include "platform/audio/sdl_device.h"

namespace gw::audio::sdl {

std::unique_ptr<SoundOutput> CreateSdlSoundOutput(std::shared_ptr<Device> device);

}  // namespace gw::audio::sdl
