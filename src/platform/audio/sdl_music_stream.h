#pragma once
// The music stream on SDL2_mixer's music. Internal.
#include <memory>

#include "platform/audio/mixer.h"
#include "platform/audio/sdl_device.h"

namespace gw::audio::sdl {

std::unique_ptr<MusicStream> CreateSdlMusicStream(std::shared_ptr<Device> device);

}  // namespace gw::audio::sdl
