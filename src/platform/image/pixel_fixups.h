#pragma once
// Small whole-level pixel passes shared by the readers.
#include "platform/image/image.h"

namespace gw::image::detail {

// Many writers store an alpha channel they never fill (all zero). Shown as stored, such a
// picture would vanish; when every alpha value of an RGBA8 level is 0 it is made opaque.
inline void OpaqueIfAlphaAllZero(MipLevel& level) {
  for (size_t i = 3; i < level.pixels.size(); i += 4)
    if (level.pixels[i] != 0) return;
  for (size_t i = 3; i < level.pixels.size(); i += 4) level.pixels[i] = 255;
}

}  // namespace gw::image::detail
