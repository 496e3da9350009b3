#pragma once
// Software decoding of DXT1/DXT3/DXT5 4 × 4 blocks into 16 RGBA8 pixels (row-major).
#include <cstdint>

namespace gw::image::detail {

void DecodeDxt1Block(const uint8_t* block, uint8_t* rgba);  // 8 bytes in
void DecodeDxt3Block(const uint8_t* block, uint8_t* rgba);  // 16 bytes in
void DecodeDxt5Block(const uint8_t* block, uint8_t* rgba);  // 16 bytes in

}  // namespace gw::image::detail
