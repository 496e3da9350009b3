#pragma once
// Builders for small test pictures in every form the readers accept, made from a reference
// RGBA8 level so a test can compare what comes back with what went in.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace gw::image::testing {

using Bytes = std::vector<uint8_t>;

// Little-endian byte writer.
struct Writer {
  Bytes bytes;
  Writer& U8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); return *this; }
  Writer& U16(uint32_t v) { return U8(v).U8(v >> 8); }
  Writer& U32(uint32_t v) { return U16(v).U16(v >> 16); }
  Writer& Str(const char* s) { while (*s) U8(static_cast<uint8_t>(*s++)); return *this; }
  Writer& Append(const Bytes& b) { bytes.insert(bytes.end(), b.begin(), b.end()); return *this; }
  Writer& Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); return *this; }
};

// A w × h RGBA8 picture whose every pixel differs from its neighbours (so flips, mirror
// images and row mix-ups show); alpha varies when `alpha` is set, else it is 255.
MipLevel Pattern(uint32_t w, uint32_t h, bool alpha);
// A picture using only the first `colors` entries of Palette() (index (x + 2y) mod colors).
MipLevel PalettePattern(uint32_t w, uint32_t h, uint32_t colors);
// Palette entry i (RGBA, opaque, all distinct for i < 256).
void PaletteColor(uint32_t i, uint8_t* rgba);
uint8_t PaletteIndexAt(uint32_t x, uint32_t y, uint32_t colors);

struct BmpForm {
  uint32_t bpp = 24;           // 1, 4, 8 (palette), 16, 24, 32
  uint32_t headerSize = 40;    // 12, 40, 52, 56, 108, 124
  bool topDown = false;
  uint32_t compression = 0;    // 0 BI_RGB, 3 BI_BITFIELDS
  uint32_t masks[4] = {0, 0, 0, 0};
  uint32_t paletteColors = 0;  // entries written (0: 1 << bpp)
};
// For palette forms `ref` must come from PalettePattern with at most 1 << bpp colours.
Bytes MakeBmp(const MipLevel& ref, const BmpForm& form, uint32_t paletteColorsUsed = 0);

struct TgaForm {
  uint8_t imageType = 2;  // 1 mapped, 2 colour, 3 grey; +8 for RLE
  uint8_t depth = 24;     // 16, 24, 32 (colour), 8 (grey, mapped)
  bool topLeft = false;
  bool rightToLeft = false;
  uint8_t alphaBits = 0;
  uint32_t mapColors = 0;  // mapped: entries in the colour map (24-bit entries)
};
// Grey forms write the reference's red channel; mapped forms need a PalettePattern.
Bytes MakeTga(const MipLevel& ref, const TgaForm& form);

// A DDS header (124 bytes after "DDS ") followed by `data`.
struct DdsForm {
  uint32_t width = 4, height = 4, mipCount = 0;
  uint32_t pfFlags = 0x40, fourCC = 0, bits = 32;
  uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  uint32_t caps2 = 0;
};
Bytes MakeDds(const DdsForm& form, const Bytes& data);

// A PNG made without any library: stored (uncompressed) deflate blocks, filter 0 on every
// row. `rows` holds each row's packed samples without the filter byte (for an interlaced
// picture, the rows of the seven passes one after the other); `before` chunks are
// written between IHDR and IDAT (PLTE, tRNS ...).
struct PngChunk {
  std::string type;
  Bytes data;
};
Bytes MakePng(uint32_t w, uint32_t h, uint8_t colorType, uint8_t bitDepth,
              const std::vector<Bytes>& rows, const std::vector<PngChunk>& before = {},
              bool interlaced = false);
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

// Largest per-channel difference between two levels of the same size and format; 256 when
// sizes differ.
int MaxDifference(const MipLevel& a, const MipLevel& b);

std::string FixturePath(const std::string& name);
Bytes ReadFile(const std::string& path);

}  // namespace gw::image::testing
