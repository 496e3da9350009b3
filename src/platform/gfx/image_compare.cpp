/*
 * Compares two RGBA8 images pixel by pixel. It counts the pixels whose largest channel difference
 * exceeds the tolerance, and builds a picture of where they differ.
 */
#include "platform/gfx/image_compare.h"

#include <algorithm>
#include <cstdlib>

namespace gw::gfx {

ImageDifference CompareImages(const Pixels& actual, const Pixels& expected, int tolerance) {
  ImageDifference d;
  // The sizes must match, and both buffers must hold exactly width × height × 4 bytes; otherwise
  // the defaults are returned, with fractionOver 1 and an empty picture.
  d.sameSize = actual.width == expected.width && actual.height == expected.height &&
               actual.rgba.size() == expected.rgba.size() &&
               actual.rgba.size() == size_t{actual.width} * actual.height * 4;
  if (!d.sameSize) return d;
  d.picture.width = actual.width;
  d.picture.height = actual.height;
  d.picture.rgba.resize(actual.rgba.size());
  const size_t count = size_t{actual.width} * actual.height;
  for (size_t i = 0; i < count; ++i) {
    int worst = 0;
    for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(actual.rgba[i * 4 + c] - expected.rgba[i * 4 + c]));
    d.largest = std::max(d.largest, worst);
    uint8_t* out = &d.picture.rgba[i * 4];
    if (worst > tolerance) {
      ++d.pixelsOver;
      out[0] = 255, out[1] = 0, out[2] = 0;
    } else {
      // The grey level is 16 times the difference: a difference of 4 shows as 64, and 16 or more
      // saturates at 255.
      out[0] = out[1] = out[2] = static_cast<uint8_t>(std::min(255, worst * 16));
    }
    out[3] = 255;
  }
  // A 0 × 0 pair yields 0 here rather than dividing by zero.
  d.fractionOver = count ? double(d.pixelsOver) / double(count) : 0;
  return d;
}

}  // namespace gw::gfx
