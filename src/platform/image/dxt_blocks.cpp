/*
 * Decodes DXT1, DXT3 and DXT5 4 × 4 blocks into 16 row-major RGBA8 pixels, pixel i at rgba[4i].
 * All three share DecodeColour for the 8-byte colour half; DXT3 and DXT5 decode it first and then
 * overwrite each pixel's alpha byte from the 8-byte alpha half that precedes it in the block.
 */
#include "platform/image/dxt_blocks.h"

namespace gw::image::detail {
namespace {

// Replicates the top bits into the low bits so 0 stays 0 and the maximum becomes 255: r = 31 gives
// 248 | 7 = 255, g = 63 gives 252 | 3 = 255.
void Expand565(uint16_t v, uint8_t* rgb) {
  const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
  rgb[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
  rgb[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
  rgb[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
}

// The colour half of every DXT block: two 5-6-5 end points and 2-bit indices. In the
// three-colour form (DXT1 with c0 <= c1) index 3 is transparent black.
void DecodeColour(const uint8_t* block, bool allowThreeColour, uint8_t* rgba) {
  const uint16_t c0 = static_cast<uint16_t>(block[0] | (block[1] << 8));
  const uint16_t c1 = static_cast<uint16_t>(block[2] | (block[3] << 8));
  uint8_t palette[4][4];
  Expand565(c0, palette[0]);
  Expand565(c1, palette[1]);
  palette[0][3] = palette[1][3] = 255;
  // DXT3 and DXT5 always use four colours whatever the end-point order; in DXT1, equal end points
  // choose the three-colour form.
  const bool fourColour = !allowThreeColour || c0 > c1;
  for (int k = 0; k < 3; ++k) {
    const unsigned a = palette[0][k], b = palette[1][k];
    if (fourColour) {
      // Rounded thirds: with a = 255 and b = 0, entry 2 is 511 / 3 = 170 and entry 3 is 256 / 3 =
      // 85.
      palette[2][k] = static_cast<uint8_t>((2 * a + b + 1) / 3);
      palette[3][k] = static_cast<uint8_t>((a + 2 * b + 1) / 3);
    } else {
      palette[2][k] = static_cast<uint8_t>((a + b + 1) / 2);
      palette[3][k] = 0;
    }
  }
  palette[2][3] = 255;
  palette[3][3] = fourColour ? 255 : 0;
  const uint32_t indices = block[4] | (uint32_t{block[5]} << 8) | (uint32_t{block[6]} << 16) |
                           (uint32_t{block[7]} << 24);
  for (int i = 0; i < 16; ++i) {
    // Pixel i takes bits 2i and 2i+1 of the little-endian index word, so pixel 0 is the lowest two
    // bits of byte 4.
    const uint8_t* p = palette[(indices >> (2 * i)) & 3];
    for (int k = 0; k < 4; ++k) rgba[i * 4 + k] = p[k];
  }
}

}  // namespace

void DecodeDxt1Block(const uint8_t* block, uint8_t* rgba) { DecodeColour(block, true, rgba); }

void DecodeDxt3Block(const uint8_t* block, uint8_t* rgba) {
  DecodeColour(block + 8, false, rgba);
  for (int i = 0; i < 16; ++i) {
    // Two 4-bit alphas per byte, low nibble first; multiplying by 17 maps 15 to 255.
    const uint8_t nibble = (block[i / 2] >> (4 * (i % 2))) & 15;
    rgba[i * 4 + 3] = static_cast<uint8_t>(nibble * 17);
  }
}

void DecodeDxt5Block(const uint8_t* block, uint8_t* rgba) {
  DecodeColour(block + 8, false, rgba);
  const unsigned a0 = block[0], a1 = block[1];
  uint8_t alpha[8] = {static_cast<uint8_t>(a0), static_cast<uint8_t>(a1)};
  // With a0 = 255 and a1 = 0, alpha[2] is (6 × 255 + 3) / 7 = 219; the other branch leaves entries
  // 6 and 7 fixed at 0 and 255.
  if (a0 > a1) {
    for (unsigned i = 1; i < 7; ++i) alpha[i + 1] = static_cast<uint8_t>(((7 - i) * a0 + i * a1 + 3) / 7);
  } else {
    for (unsigned i = 1; i < 5; ++i) alpha[i + 1] = static_cast<uint8_t>(((5 - i) * a0 + i * a1 + 2) / 5);
    alpha[6] = 0;
    alpha[7] = 255;
  }
  uint64_t bits = 0;
  // Sixteen 3-bit indices fill 48 bits, read little-endian from bytes 2 to 7.
  for (int i = 0; i < 6; ++i) bits |= uint64_t{block[2 + i]} << (8 * i);
  for (int i = 0; i < 16; ++i) rgba[i * 4 + 3] = alpha[(bits >> (3 * i)) & 7];
}

}  // namespace gw::image::detail
