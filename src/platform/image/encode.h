#pragma once
// Encoding a CPU image level as PNG or JPEG: for writing rendered frames and for making test
// and benchmark pictures. RGBA8 and L8 levels only.
#include <cstdint>
#include <vector>

#include "base/error.h"
#include "platform/image/image.h"

namespace gw::image {

struct EncodeResult {
  std::vector<uint8_t> bytes;  // the file, when ok
  Error error;
  bool ok = false;
  explicit operator bool() const { return ok; }
};

// Lossless; RGBA8 becomes a true-colour PNG with alpha, L8 a grey PNG.
EncodeResult EncodePng(const MipLevel& level, PixelFormat format);

// quality 1 … 100; alpha is dropped. `progressive` writes a multi-scan progressive JPEG.
EncodeResult EncodeJpeg(const MipLevel& level, PixelFormat format, int quality,
                        bool progressive = false);

}  // namespace gw::image
