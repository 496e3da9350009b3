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

// What the decoded pictures of one show may take together, counted as 4 bytes a pixel (6 with
// a full mip chain): 1 GiB, some 30 pictures of 3840 × 2160 or 120 of 1920 × 1080 (the demo
// needs about 60 MiB), far below what a downloaded show could otherwise make us allocate.
inline constexpr uint64_t kShowPictureBudgetBytes = uint64_t{1} << 30;

// One mip level (pictures of a show), or the full chain. Undecodable bytes or a size the
// device cannot hold give a TextureInfo without texture and the reason in `error`. With
// `budgetBytes`, a picture larger than what is left there is refused from its header before
// it is decoded, and a decoded picture's size is taken off it.
TextureInfo CreateTextureFromBytes(gfx::Device& device, std::span<const uint8_t> bytes, bool fullMips,
                                   Error* error, uint64_t* budgetBytes = nullptr);

// The executable's start-up picture ("DDS" 5), one mip level.
TextureInfo CreateStartupTexture(gfx::Device& device, const res::ResourceModules& modules, Error* error);

}  // namespace gw::store
