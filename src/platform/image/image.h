#pragma once
// A decoded picture held in CPU memory, ready for the graphics layer to turn into a texture.
//
// Pixels are tightly packed (row pitch = width × bytes per pixel), rows run top to bottom
// (row 0 is the top of the picture, matching texture coordinate v = 0), and level 0 has the
// source picture's own width and height. Further levels, when present, halve each side
// (never below 1) down to 1 × 1.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gw::image {

enum class PixelFormat : uint8_t {
  kRGBA8,  // 4 bytes per pixel in memory order R, G, B, A (unsigned)
  kL8,     // 1 byte: luminance (grey pictures whose source is 8-bit grey)
  kA8,     // 1 byte: alpha only (colour is taken as black)
  kV8U8,   // 2 bytes: signed bump-map offsets, memory order U, V (int8 each, -128 … 127)
};

// Bytes one pixel takes in `format`.
constexpr size_t BytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::kRGBA8: return 4;
    case PixelFormat::kL8: return 1;
    case PixelFormat::kA8: return 1;
    case PixelFormat::kV8U8: return 2;
  }
  return 4;
}

const char* PixelFormatName(PixelFormat format);

struct MipLevel {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width × height × BytesPerPixel(format), top row first

  size_t RowPitch(PixelFormat format) const { return size_t{width} * BytesPerPixel(format); }
};

struct Image {
  PixelFormat format = PixelFormat::kRGBA8;
  std::vector<MipLevel> levels;  // level 0 first; empty for an image that failed to decode

  bool empty() const { return levels.empty(); }
  // The source picture's size (the size of level 0); 0 for an empty image.
  uint32_t width() const { return levels.empty() ? 0 : levels[0].width; }
  uint32_t height() const { return levels.empty() ? 0 : levels[0].height; }
  size_t MipCount() const { return levels.size(); }
};

// Number of levels of a full chain for a w × h picture: 1 + floor(log2(max(w, h))).
uint32_t FullMipCount(uint32_t width, uint32_t height);

// Extends `image` with box-filtered levels (each pixel the rounded mean of a 2 × 2 block of
// the level above; signed mean for V8U8) until it reaches 1 × 1. Existing levels are kept.
void GenerateMips(Image& image);

}  // namespace gw::image
