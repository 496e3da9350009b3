#pragma once
// Pictures held in memory made into textures (any format the picture decoders read).
#include <cstdint>
#include <span>

#include "base/error.h"
#include "doc/store/texture_info.h"
#include "platform/gfx/device.h"

namespace gw::res {
class ResourceModules;
}

namespace gw::store {

// One mip level (pictures of a show), or the full chain. Undecodable bytes or a size the
// device cannot hold give a TextureInfo without texture and the reason in `error`.
TextureInfo CreateTextureFromBytes(gfx::Device& device, std::span<const uint8_t> bytes, bool fullMips,
                                   Error* error);

// The executable's start-up picture ("DDS" 5), one mip level.
TextureInfo CreateStartupTexture(gfx::Device& device, const res::ResourceModules& modules, Error* error);

}  // namespace gw::store
