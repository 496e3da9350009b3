#pragma once
// What a description tells about its main image: sprites give their image link, their
// module-image switch and 1 / frame count; particle generators their first texture, their
// texture mode and 1.0.
#include <cstdint>

class DS_ImageFileLink;

namespace gw {

struct ObjectTextureInfo {
  const DS_ImageFileLink* image = nullptr;  // owned by the description; null: no image
  int32_t mode = 0;
  int32_t reserved = 0;  // always 0
  float factor = 1.0f;
};

}  // namespace gw
