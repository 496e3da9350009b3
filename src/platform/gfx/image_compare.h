#pragma once
// Comparing rendered frames with reference images, with a per-channel tolerance.
#include <cstdint>

#include "platform/gfx/device.h"

namespace gw::gfx {

struct ImageDifference {
  bool sameSize = false;
  uint32_t pixelsOver = 0;  // pixels with a channel differing by more than the tolerance
  double fractionOver = 1;  // pixelsOver ÷ pixel count (1 when the sizes differ)
  int largest = 0;          // largest channel difference seen
  // Per pixel: red where a channel is over the tolerance, grey (the difference) elsewhere.
  Pixels picture;
};

ImageDifference CompareImages(const Pixels& actual, const Pixels& expected, int tolerance);

}  // namespace gw::gfx
