#pragma once
// A colour with an opacity, kept by owners as a pair. The opacity is edited as a
// transparency in percent: alpha byte = trunc(255 - 2.55 x percent), so 0 is opaque (255),
// 50 gives 127 and 100 gives 0.
#include <cstdint>

#include "params/media_color.h"
#include "params/uints_sclale_to.h"

struct ColorAlpha {
  MediaColor color{0x00FFFFFF};
  UINTSclaleTo<unsigned char> opacity{0, -2.55f, 255.0f};

  uint8_t Alpha() const { return opacity.Scaled(); }
  // Vertex colour 0xAARRGGBB.
  DWORD ToArgb() const { return color.ToArgb(Alpha()); }
};
