#pragma once
// A texture with the size of the picture it was made from.
#include <cstdint>

#include "platform/gfx/resources.h"

struct TextureInfo {
  gw::gfx::TexturePtr texture;  // null when the picture could not be made into a texture
  uint32_t width = 0;           // the source picture's size in pixels
  uint32_t height = 0;
  float aspect = 1.0f;          // height ÷ width; 1 without a texture
};
