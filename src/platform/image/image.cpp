/*
 * Names pixel formats, counts the levels of a full mip chain and builds missing levels.
 * GenerateMips repeatedly downsamples the last level with a 2 × 2 box filter, using the same
 * halving rule as FullMipCount, until the count is reached or the level is 1 × 1.
 */
#include "platform/image/image.h"

namespace gw::image {

const char* PixelFormatName(PixelFormat format) {
  switch (format) {
    case PixelFormat::kRGBA8: return "RGBA8";
    case PixelFormat::kL8: return "L8";
    case PixelFormat::kA8: return "A8";
    case PixelFormat::kV8U8: return "V8U8";
  }
  return "unknown";
}

// Counts halvings of the longer side: 640 × 480 goes 640, 320, …, 5, 2, 1, nine halvings, so 10
// levels; a 0 or 1 side gives 1.
uint32_t FullMipCount(uint32_t width, uint32_t height) {
  uint32_t side = width > height ? width : height;
  uint32_t count = 1;
  while (side > 1) {
    side >>= 1;
    ++count;
  }
  return count;
}

namespace {

// One level from the one above: each output pixel is the rounded mean of up to 2 × 2 source
// pixels (a side of 1 stays 1 and averages only along the other side).
MipLevel Downsample(const MipLevel& src, PixelFormat format) {
  const size_t bpp = BytesPerPixel(format);
  const bool isSigned = format == PixelFormat::kV8U8;
  MipLevel dst;
  // Odd sides round down (5 becomes 2), so the last source row or column of an odd side is not
  // sampled.
  dst.width = src.width > 1 ? src.width / 2 : 1;
  dst.height = src.height > 1 ? src.height / 2 : 1;
  dst.pixels.resize(size_t{dst.width} * dst.height * bpp);
  // A step of 0 on a side of 1 reads the same pixel twice, so the sum of four still divides
  // correctly by 4.
  const uint32_t stepX = src.width > 1 ? 1 : 0;
  const uint32_t stepY = src.height > 1 ? 1 : 0;
  const size_t srcPitch = src.RowPitch(format);
  for (uint32_t y = 0; y < dst.height; ++y) {
    const uint8_t* row0 = src.pixels.data() + size_t{y * (stepY + 1)} * srcPitch;
    const uint8_t* row1 = row0 + stepY * srcPitch;
    uint8_t* out = dst.pixels.data() + size_t{y} * dst.RowPitch(format);
    for (uint32_t x = 0; x < dst.width; ++x) {
      const size_t x0 = size_t{x} * (stepX + 1) * bpp;
      const size_t x1 = x0 + stepX * bpp;
      for (size_t c = 0; c < bpp; ++c) {
        if (isSigned) {
          int sum = static_cast<int8_t>(row0[x0 + c]) + static_cast<int8_t>(row0[x1 + c]) +
                    static_cast<int8_t>(row1[x0 + c]) + static_cast<int8_t>(row1[x1 + c]);
          // Round half away from zero so +v and -v stay symmetric.
          int mean = sum >= 0 ? (sum + 2) / 4 : -((-sum + 2) / 4);
          out[x * bpp + c] = static_cast<uint8_t>(static_cast<int8_t>(mean));
        } else {
          unsigned sum = row0[x0 + c] + row0[x1 + c] + row1[x0 + c] + row1[x1 + c];
          // Adding 2 rounds to the nearest value: 1, 2, 2, 2 sum to 7 and give 9 / 4 = 2.
          out[x * bpp + c] = static_cast<uint8_t>((sum + 2) / 4);
        }
      }
    }
  }
  return dst;
}

}  // namespace

void GenerateMips(Image& image) {
  if (image.levels.empty()) return;
  const uint32_t full = FullMipCount(image.width(), image.height());
  // One allocation for the whole chain.
  image.levels.reserve(full);
  while (image.levels.size() < full) {
    const MipLevel& last = image.levels.back();
    // Stops even below the full count when the last level is already 1 × 1.
    if (last.width == 1 && last.height == 1) break;
    image.levels.push_back(Downsample(last, image.format));
  }
}

}  // namespace gw::image
