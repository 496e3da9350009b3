#pragma once
// Small whole-level pixel passes shared by the readers.
#include <algorithm>
#include <cstring>

#include "platform/image/image.h"

namespace gw::image::detail {

// Many writers store an alpha channel they never fill (all zero). Shown as stored, such a
// picture would vanish; when every alpha value of an RGBA8 level is 0 it is made opaque.
inline void OpaqueIfAlphaAllZero(MipLevel& level) {
  for (size_t i = 3; i < level.pixels.size(); i += 4)
    if (level.pixels[i] != 0) return;
  for (size_t i = 3; i < level.pixels.size(); i += 4) level.pixels[i] = 255;
}

// Sets every pixel of an RGBA8 level to `rgba`, by doubling copies (a few large memcpy calls
// rather than one small copy per pixel: pictures can have 64 million pixels).
inline void FillPixels(MipLevel& level, const uint8_t* rgba) {
  uint8_t* p = level.pixels.data();
  const size_t size = level.pixels.size();
  if (size < 4) return;
  std::memcpy(p, rgba, 4);
  for (size_t filled = 4; filled < size;) {
    const size_t n = std::min(filled, size - filled);
    std::memcpy(p + filled, p, n);
    filled += n;
  }
}

}  // namespace gw::image::detail
