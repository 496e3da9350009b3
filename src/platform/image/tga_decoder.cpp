// TGA reader: true colour (15/16, 24, 32 bits), grey (8 bits to L8, 16 bits grey + alpha to
// RGBA8) and colour-mapped (8-bit indices into a 15/16, 24 or 32-bit map), each uncompressed
// or run-length encoded, with bottom-left or top-left origin (right-to-left rows too).
#include <string>
#include <vector>

#include "platform/image/byte_cursor.h"
#include "platform/image/decoders.h"
#include "platform/image/pixel_fixups.h"

namespace gw::image::detail {
namespace {

struct TgaHeader {
  uint8_t idLength, colorMapType, imageType;
  uint16_t mapFirst, mapLength;
  uint8_t mapEntryBits;
  uint16_t width, height;
  uint8_t depth, descriptor;
};

// A 16-bit A1R5G5B5 value to RGBA8; the top bit is alpha only when the picture says it has
// alpha bits.
void From16(uint16_t v, bool useAlpha, uint8_t* dst) {
  dst[0] = static_cast<uint8_t>(((v >> 10) & 31) * 255 / 31);
  dst[1] = static_cast<uint8_t>(((v >> 5) & 31) * 255 / 31);
  dst[2] = static_cast<uint8_t>((v & 31) * 255 / 31);
  dst[3] = useAlpha ? ((v & 0x8000) ? 255 : 0) : 255;
}

// Stored pixel (BGR order, little-endian 16-bit) to RGBA8.
void FromStored(const uint8_t* p, uint32_t bits, bool useAlpha, uint8_t* dst) {
  switch (bits) {
    case 15:
    case 16: From16(static_cast<uint16_t>(p[0] | (p[1] << 8)), useAlpha && bits == 16, dst); break;
    case 24: dst[0] = p[2], dst[1] = p[1], dst[2] = p[0], dst[3] = 255; break;
    case 32: dst[0] = p[2], dst[1] = p[1], dst[2] = p[0], dst[3] = useAlpha ? p[3] : 255; break;
  }
}

}  // namespace

bool DecodeTga(std::span<const uint8_t> bytes, Image& out, std::string& why) {
  ByteCursor c(bytes);
  TgaHeader h{};
  h.idLength = c.U8();
  h.colorMapType = c.U8();
  h.imageType = c.U8();
  h.mapFirst = c.U16();
  h.mapLength = c.U16();
  h.mapEntryBits = c.U8();
  c.Skip(4);  // x and y origin: placement on a screen, irrelevant here
  h.width = c.U16();
  h.height = c.U16();
  h.depth = c.U8();
  h.descriptor = c.U8();
  if (!c.ok()) {
    why = "truncated (the header is incomplete)";
    return false;
  }
  const bool rle = h.imageType >= 9;
  const uint8_t kind = rle ? h.imageType - 8 : h.imageType;  // 1 mapped, 2 colour, 3 grey
  if (kind < 1 || kind > 3 || (rle && h.imageType > 11)) {
    why = "unsupported image type " + std::to_string(h.imageType);
    return false;
  }
  const bool depthOk = kind == 1   ? h.depth == 8
                       : kind == 2 ? (h.depth == 15 || h.depth == 16 || h.depth == 24 || h.depth == 32)
                                   : (h.depth == 8 || h.depth == 16);
  if (!depthOk) {
    why = "unsupported pixel depth " + std::to_string(h.depth) + " for image type " +
          std::to_string(h.imageType);
    return false;
  }
  if (!CheckDimensions(h.width, h.height, why)) return false;
  c.Skip(h.idLength);

  // The colour map, as RGBA8 entries.
  std::vector<uint8_t> palette;
  const uint32_t mapEntryBytes = (h.mapEntryBits + 7u) / 8u;
  if (h.colorMapType == 1) {
    const bool entryOk = h.mapEntryBits == 15 || h.mapEntryBits == 16 || h.mapEntryBits == 24 ||
                         h.mapEntryBits == 32;
    if (!entryOk) {
      why = "unsupported colour map entry size " + std::to_string(h.mapEntryBits);
      return false;
    }
    auto raw = c.Take(size_t{h.mapLength} * mapEntryBytes);
    if (!c.ok()) {
      why = "truncated (the colour map is incomplete)";
      return false;
    }
    if (kind == 1) {
      palette.resize(size_t{h.mapLength} * 4);
      for (uint32_t i = 0; i < h.mapLength; ++i)
        FromStored(&raw[size_t{i} * mapEntryBytes], h.mapEntryBits, true, &palette[i * 4]);
    }
  } else if (kind == 1) {
    why = "colour-mapped picture without a colour map";
    return false;
  }

  const uint32_t srcBytes = (h.depth + 7u) / 8u;
  const uint64_t pixelCount = uint64_t{h.width} * h.height;
  const uint64_t left = c.remaining();
  // Check the data can hold the picture before allocating: raw data exactly, RLE data at
  // 128 pixels per packet of 1 + pixel-size bytes at best.
  if ((!rle && left < pixelCount * srcBytes) ||
      (rle && left / (1 + srcBytes) * 128 < pixelCount)) {
    why = "truncated (" + std::to_string(left) + " bytes of pixel data cannot hold " +
          std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels)";
    return false;
  }

  const bool greyL8 = kind == 3 && h.depth == 8;
  const PixelFormat format = greyL8 ? PixelFormat::kL8 : PixelFormat::kRGBA8;
  const size_t outBpp = BytesPerPixel(format);
  const bool hasAlphaBits = (h.descriptor & 0x0F) != 0;
  const bool topOrigin = (h.descriptor & 0x20) != 0;
  const bool rightToLeft = (h.descriptor & 0x10) != 0;
  MipLevel& level = AllocateLevel0(out, format, h.width, h.height);

  // Writes the stored pixel `p` as pixel number `i` in storage order.
  bool badIndex = false;
  auto put = [&](uint64_t i, const uint8_t* p) {
    const uint32_t row = static_cast<uint32_t>(i / h.width);
    const uint32_t col = static_cast<uint32_t>(i % h.width);
    const uint32_t y = topOrigin ? row : h.height - 1 - row;
    const uint32_t x = rightToLeft ? h.width - 1 - col : col;
    uint8_t* dst = level.pixels.data() + (size_t{y} * h.width + x) * outBpp;
    if (greyL8) {
      dst[0] = p[0];
    } else if (kind == 3) {  // 16-bit grey + alpha
      dst[0] = dst[1] = dst[2] = p[0];
      dst[3] = p[1];
    } else if (kind == 1) {
      const int index = int{p[0]} - h.mapFirst;
      if (index < 0 || index >= h.mapLength) {
        if (!badIndex)
          why = "pixel uses colour " + std::to_string(p[0]) + ", the colour map holds " +
                std::to_string(h.mapFirst) + " to " + std::to_string(h.mapFirst + h.mapLength - 1);
        badIndex = true;
        return;
      }
      for (int k = 0; k < 4; ++k) dst[k] = palette[size_t(index) * 4 + k];
    } else {
      FromStored(p, h.depth, hasAlphaBits || h.depth == 32, dst);
    }
  };

  // The caller's stop flag, looked at about every 64 rows.
  const uint64_t checkEvery = uint64_t{h.width} * 64;
  uint64_t nextCheck = 0;
  auto stopped = [&](uint64_t i) {
    if (i < nextCheck) return false;
    nextCheck = i + checkEvery;
    if (!Cancelled()) return false;
    why = kStoppedWhy;
    out = {};
    return true;
  };
  if (!rle) {
    auto data = c.Take(pixelCount * srcBytes);
    for (uint64_t i = 0; i < pixelCount && !badIndex; ++i) {
      if (stopped(i)) return false;
      put(i, &data[i * srcBytes]);
    }
  } else {
    uint64_t i = 0;
    while (i < pixelCount && !badIndex) {
      if (stopped(i)) return false;
      const uint8_t packet = c.U8();
      const uint32_t count = (packet & 0x7F) + 1u;
      if (!c.ok()) break;
      if (i + count > pixelCount) {
        why = "run of " + std::to_string(count) + " pixels at pixel " + std::to_string(i) +
              " overruns the " + std::to_string(pixelCount) + "-pixel picture";
        out = {};
        return false;
      }
      if (packet & 0x80) {
        auto value = c.Take(srcBytes);
        if (!c.ok()) break;
        for (uint32_t k = 0; k < count && !badIndex; ++k) put(i + k, value.data());
      } else {
        auto values = c.Take(size_t{count} * srcBytes);
        if (!c.ok()) break;
        for (uint32_t k = 0; k < count && !badIndex; ++k) put(i + k, &values[k * srcBytes]);
      }
      i += count;
    }
    if (!c.ok()) {
      why = "truncated (run-length data ends before the picture is complete)";
      out = {};
      return false;
    }
  }
  if (badIndex) {
    out = {};
    return false;
  }
  // A picture that declares no alpha bits may still carry a real alpha channel; keep it
  // unless it is all zero.
  if (format == PixelFormat::kRGBA8) OpaqueIfAlphaAllZero(level);
  return true;
}

}  // namespace gw::image::detail
