#pragma once
// What every picture-reader fuzz target checks: a reader that claims success hands back a
// whole picture (whose mip chain can then be built), and a refusal always says why.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/image/decoders.h"

namespace gw::image::fuzz {

template <typename Decode>
int CheckDecoder(std::span<const uint8_t> bytes, Decode decode) {
  Image image;
  std::string why;
  if (decode(bytes, image, why)) {
    if (image.levels.empty() || image.levels[0].pixels.size() !=
        size_t{image.width()} * image.height() * BytesPerPixel(image.format))
      __builtin_trap();  // a decoder claimed success without a whole picture
    if (size_t{image.width()} * image.height() <= (1u << 16)) GenerateMips(image);
  } else if (why.empty()) {
    __builtin_trap();  // a refusal must say why
  }
  return 0;
}

}  // namespace gw::image::fuzz
