// BMP reader: core (12-byte) and info headers of 40 bytes and later (52, 56, 108, 124
// bytes); 1-, 4- and 8-bit palette pictures, 16-bit (5-5-5 or bit fields), 24-bit and 32-bit
// (X8R8G8B8 or bit fields with alpha); 8- and 4-bit run-length encoded pictures; rows
// bottom-up or top-down. Bitmaps wrapping JPEG or PNG data are refused.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/image/byte_cursor.h"
#include "platform/image/channel_mask.h"
#include "platform/image/decoders.h"
#include "platform/image/pixel_fixups.h"

namespace gw::image::detail {
namespace {

// Values of the info header's compression field, compared against `BmpHeader::compression`.
enum Compression : uint32_t {
  kBiRgb = 0,
  kBiRle8 = 1,
  kBiRle4 = 2,
  kBiBitfields = 3,
  kBiJpeg = 4,
  kBiPng = 5,
  kBiAlphaBitfields = 6,
};

// The header fields that decoding needs, with width and height widened so that a negative 32-bit
// height or width survives.
struct BmpHeader {
  uint32_t pixelOffset = 0;
  uint32_t headerSize = 0;
  int64_t width = 0;
  int64_t height = 0;  // negative: rows stored top-down
  uint32_t bitCount = 0;
  uint32_t compression = kBiRgb;
  uint32_t colorsUsed = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  bool hasAlphaMask = false;
  size_t paletteOffset = 0;
  size_t paletteEntrySize = 4;
};

// Reads the file header and the info header from the cursor's start, and works out where the
// palette begins. Fails with a reason for a short file or an unknown info header size.
bool ReadHeader(ByteCursor& c, BmpHeader& h, std::string& why) {
  c.Skip(2 + 4 + 4);  // "BM", file size (often wrong, so unused), reserved
  h.pixelOffset = c.U32();
  h.headerSize = c.U32();
  if (!c.ok()) {
    why = "truncated (the file header is incomplete)";
    return false;
  }
  // The core header has 16-bit unsigned sizes, no compression field (so it stays kBiRgb), and
  // 3-byte palette entries.
  if (h.headerSize == 12) {
    h.width = c.U16();
    h.height = c.U16();
    c.Skip(2);  // planes
    h.bitCount = c.U16();
    h.paletteEntrySize = 3;
  } else if (h.headerSize == 40 || h.headerSize == 52 || h.headerSize == 56 ||
             h.headerSize == 108 || h.headerSize == 124) {
    h.width = c.I32();
    h.height = c.I32();
    c.Skip(2);  // planes
    h.bitCount = c.U16();
    h.compression = c.U32();
    c.Skip(4 + 4 + 4);  // image size, resolution
    h.colorsUsed = c.U32();
    c.Skip(4);  // important colours
    // Bit fields follow the 40 bytes: inside the header when it is longer, after it for the
    // 40-byte header (3 masks, or 4 with alpha).
    size_t maskCount = 0;
    // Headers of 56 bytes or more read four masks and 52-byte headers read three, whatever the
    // compression. For a 40-byte header the masks sit after the header and are read only when the
    // compression asks for them.
    if (h.headerSize >= 56) {
      maskCount = 4;
    } else if (h.headerSize == 52) {
      maskCount = 3;
    } else if (h.compression == kBiBitfields) {
      maskCount = 3;
    } else if (h.compression == kBiAlphaBitfields) {
      maskCount = 4;
    }
    for (size_t i = 0; i < maskCount; ++i) h.masks[i] = c.U32();
    h.hasAlphaMask = maskCount == 4;
  } else {
    why = "unsupported info header size " + std::to_string(h.headerSize);
    return false;
  }
  if (!c.ok()) {
    why = "truncated (the info header is incomplete)";
    return false;
  }
  // 14 is the file header's size. For a 40-byte header with bit fields, the palette starts after
  // the 12 or 16 bytes of masks.
  h.paletteOffset = 14 + size_t{h.headerSize};
  if (h.headerSize == 40 && (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields))
    h.paletteOffset += h.compression == kBiBitfields ? 12 : 16;
  return true;
}

// Reads from the absolute palette offset instead of continuing the header cursor, and turns the
// stored blue-green-red entries into RGBA with alpha 255.
bool ReadPalette(std::span<const uint8_t> bytes, const BmpHeader& h, uint8_t (*palette)[4],
                 uint32_t& entries, std::string& why) {
  const uint32_t maxEntries = 1u << h.bitCount;
  // A count of zero, or one above what the bit count allows, means the full 2^bits. An 8-bit
  // picture declaring 16 colours reads 16 entries, and pixel indices of 16 and up are later
  // refused.
  entries = h.colorsUsed == 0 || h.colorsUsed > maxEntries ? maxEntries : h.colorsUsed;
  ByteCursor c(bytes);
  c.Seek(h.paletteOffset);
  auto raw = c.Take(size_t{entries} * h.paletteEntrySize);
  if (!c.ok()) {
    why = "truncated (the palette of " + std::to_string(entries) + " colours is incomplete)";
    return false;
  }
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* e = &raw[size_t{i} * h.paletteEntrySize];
    palette[i][0] = e[2];
    palette[i][1] = e[1];
    palette[i][2] = e[0];
    palette[i][3] = 255;
  }
  return true;
}

// Formats a position for the run-length error messages.
std::string At(uint32_t x, uint32_t row) {
  return "(" + std::to_string(x) + ", row " + std::to_string(row) + " from the bottom)";
}

// Expands RLE8 / RLE4 data straight into `level` (already filled with palette colour 0, which
// the pixels the data skips over keep). With no level it only checks the data, so a broken
// file is refused before the picture is allocated.
bool ExpandRle(std::span<const uint8_t> bytes, const BmpHeader& h, uint32_t w, uint32_t ht,
               bool topDown, const uint8_t (*palette)[4], uint32_t entries, MipLevel* level,
               std::string& why) {
  const bool rle8 = h.compression == kBiRle8;
  ByteCursor c(bytes);
  c.Seek(h.pixelOffset);
  uint32_t x = 0, row = 0;
  // Checks that a run fits in the current row before anything is written. `w - x` cannot wrap
  // because runs and deltas never move x past w.
  auto room = [&](uint32_t count) {
    if (row < ht && count <= w - x) return true;
    why = "run of " + std::to_string(count) + " pixels at " + At(x, row) +
          " passes the edge of the " + std::to_string(w) + " x " + std::to_string(ht) + " picture";
    return false;
  };
  // Writes `index` at the cursor and advances it.
  auto put = [&](uint32_t index) {
    if (index >= entries) {
      why = "pixel " + At(x, row) + " uses colour " + std::to_string(index) +
            " of a palette with " + std::to_string(entries) + " colours";
      return false;
    }
    if (level) {
      // Rows stored bottom-up are flipped so that the output's row 0 is the top.
      const uint32_t y = topDown ? row : ht - 1 - row;
      std::copy_n(palette[index], 4, &level->pixels[(size_t{y} * w + x) * 4]);
    }
    ++x;
    return true;
  };
  // Cancellation is polled once every 4096 codes.
  uint32_t steps = 0;
  while (true) {
    if (++steps % 4096 == 0 && Cancelled()) {
      why = kStoppedWhy;
      return false;
    }
    const uint8_t count = c.U8();
    const uint8_t value = c.U8();
    if (!c.ok()) {
      // Data that stops after every row has ended is accepted, even without its end-of-bitmap
      // code.
      if (row >= ht) return true;  // complete, only the end-of-bitmap code is missing
      why = "truncated (run-length data ends at " + At(x, row) + ")";
      return false;
    }
    // In RLE4 the high nibble comes first, so count 5 with value 0x3A writes 3, A, 3, A, 3.
    if (count > 0) {  // a run of one value (RLE4: two alternating indices)
      if (!room(count)) return false;
      for (uint32_t i = 0; i < count; ++i)
        if (!put(rle8 ? value : (i & 1) ? (value & 15) : (value >> 4))) return false;
      continue;
    }
    // An end of line past the last row is not refused here; the next run's room check refuses it.
    if (value == 0) {  // end of line
      x = 0;
      ++row;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      const uint8_t dx = c.U8(), dy = c.U8();
      // Landing exactly on the right edge or one row past the last is allowed, because later
      // pixels still go through room.
      if (!c.ok() || uint64_t{x} + dx > w || uint64_t{row} + dy > ht) {
        why = c.ok() ? "position jump leaves the picture at " + At(x, row)
                     : "truncated (run-length data ends at " + At(x, row) + ")";
        return false;
      }
      x += dx;
      row += dy;
    } else {  // `value` literal indices, padded to an even byte count
      // An RLE4 literal of 5 indices takes 3 bytes plus 1 pad byte; an RLE8 literal of 4 takes 4
      // bytes and no pad.
      const size_t length = rle8 ? value : (value + 1u) / 2;
      auto literal = c.Take(length);
      c.Skip(length & 1);
      if (!c.ok()) {
        why = "truncated (run-length data ends at " + At(x, row) + ")";
        return false;
      }
      // The literal bytes are consumed and checked for truncation before the fit check, so a short
      // file is reported as truncated.
      if (!room(value)) return false;
      for (uint32_t i = 0; i < value; ++i)
        if (!put(rle8 ? literal[i] : (i & 1) ? (literal[i / 2] & 15) : (literal[i / 2] >> 4)))
          return false;
    }
  }
}

}  // namespace

// Checks the compression and bit-count combinations, then either expands run-length data or
// converts packed rows into a single RGBA8 level. On a failure during row conversion, `out` is
// emptied.
bool DecodeBmp(std::span<const uint8_t> bytes, Image& out, std::string& why) {
  ByteCursor c(bytes);
  BmpHeader h;
  if (!ReadHeader(c, h, why)) return false;
  const bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
  if (rle && h.bitCount != (h.compression == kBiRle8 ? 8u : 4u)) {
    why = "run-length encoding with a bit count of " + std::to_string(h.bitCount);
    return false;
  }
  if (h.compression == kBiJpeg || h.compression == kBiPng) {
    why = "bitmaps wrapping JPEG or PNG data are not supported";
    return false;
  }
  const bool bitfields = h.compression == kBiBitfields || h.compression == kBiAlphaBitfields;
  if (h.compression != kBiRgb && !bitfields && !rle) {
    why = "unknown compression " + std::to_string(h.compression);
    return false;
  }
  const uint32_t bpp = h.bitCount;
  const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
  if (!paletted && bpp != 16 && bpp != 24 && bpp != 32) {
    why = "unsupported bit count " + std::to_string(bpp);
    return false;
  }
  if (bitfields && bpp != 16 && bpp != 32) {
    why = "bit fields with a bit count of " + std::to_string(bpp);
    return false;
  }
  const bool topDown = h.height < 0;
  // A negative height marks top-down rows, and only its magnitude is the size.
  const uint64_t height = static_cast<uint64_t>(std::llabs(h.height));
  if (h.width < 0) {
    why = "negative width " + std::to_string(h.width);
    return false;
  }
  // Sizes are checked before the palette is read or any pixels are allocated.
  if (!CheckDimensions(static_cast<uint64_t>(h.width), height, why)) return false;
  const uint32_t w = static_cast<uint32_t>(h.width), ht = static_cast<uint32_t>(height);

  uint8_t palette[256][4] = {};
  uint32_t paletteEntries = 0;
  if (paletted && !ReadPalette(bytes, h, palette, paletteEntries, why)) return false;

  if (rle) {
    // The first pass only validates, so a broken file allocates nothing. The second pass writes
    // into a level pre-filled with palette colour 0, which is the colour skipped pixels keep.
    if (!ExpandRle(bytes, h, w, ht, topDown, palette, paletteEntries, nullptr, why)) return false;
    MipLevel& level = AllocateLevel0(out, PixelFormat::kRGBA8, w, ht);
    FillPixels(level, palette[0]);
    return ExpandRle(bytes, h, w, ht, topDown, palette, paletteEntries, &level, why);
  }

  // Rows are padded to 4 bytes; the last row's padding may be missing.
  const uint64_t rowBits = uint64_t{w} * bpp;
  // Example: width 5 at 24 bits gives 120 bits per row and a stride of 16 bytes. With 3 rows,
  // `needed` is 16×2 + 15 = 47 bytes.
  const uint64_t stride = (rowBits + 31) / 32 * 4;
  const uint64_t needed = stride * (ht - 1) + (rowBits + 7) / 8;
  // The size is compared through subtraction, so offset + needed can never overflow.
  if (h.pixelOffset > bytes.size() || bytes.size() - h.pixelOffset < needed) {
    why = "truncated (pixel data needs " + std::to_string(needed) + " bytes at offset " +
          std::to_string(h.pixelOffset) + ", the file has " + std::to_string(bytes.size()) + ")";
    return false;
  }
  const uint8_t* pixels = bytes.data() + h.pixelOffset;

  // Masks stay empty (absent) for palette and 24-bit pictures, which never use them.
  ChannelMask red, green, blue, alpha;
  if (bitfields) {
    red = ChannelMask(h.masks[0]);
    green = ChannelMask(h.masks[1]);
    blue = ChannelMask(h.masks[2]);
    if (h.hasAlphaMask) alpha = ChannelMask(h.masks[3]);
  } else if (bpp == 16) {
    // Default 16-bit layout is 5-5-5 with the top bit ignored. With no alpha mask, alpha comes out
    // 255, and 0x7FFF becomes white.
    red = ChannelMask(0x7C00), green = ChannelMask(0x03E0), blue = ChannelMask(0x001F);
  } else if (bpp == 32) {
    // Default 32-bit layout ignores the top byte, so these pictures are opaque.
    red = ChannelMask(0xFF0000), green = ChannelMask(0xFF00), blue = ChannelMask(0xFF);
  }

  MipLevel& level = AllocateLevel0(out, PixelFormat::kRGBA8, w, ht);
  for (uint32_t row = 0; row < ht; ++row) {
    // Cancellation is polled every 64 rows, and the partly filled image is discarded.
    if (row % 64 == 0 && Cancelled()) {
      why = kStoppedWhy;
      out = {};
      return false;
    }
    const uint8_t* src = pixels + stride * row;
    // `y` is the output row; `row` indexes the file's row order.
    const uint32_t y = topDown ? row : ht - 1 - row;
    uint8_t* dst = level.pixels.data() + size_t{y} * w * 4;
    for (uint32_t x = 0; x < w; ++x, dst += 4) {
      if (paletted) {
        const uint32_t bitPos = x * bpp;
        const uint32_t index =
            (src[bitPos / 8] >> (8 - bpp - bitPos % 8)) & ((1u << bpp) - 1);
        if (index >= paletteEntries) {
          why = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") uses colour " +
                std::to_string(index) + " of a palette with " + std::to_string(paletteEntries) +
                " colours";
          out = {};
          return false;
        }
        for (int i = 0; i < 4; ++i) dst[i] = palette[index][i];
      } else if (bpp == 24) {
        const uint8_t* p = src + size_t{x} * 3;
        dst[0] = p[2], dst[1] = p[1], dst[2] = p[0], dst[3] = 255;
      } else {
        uint32_t v;
        if (bpp == 16) {
          const uint8_t* p = src + size_t{x} * 2;
          // 16- and 32-bit pixels are assembled little-endian before the masks are applied.
          v = p[0] | (uint32_t{p[1]} << 8);
        } else {
          const uint8_t* p = src + size_t{x} * 4;
          v = p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
        }
        dst[0] = red.Extract(v), dst[1] = green.Extract(v), dst[2] = blue.Extract(v);
        dst[3] = alpha.Extract(v, 255);
      }
    }
  }
  // Only pictures with an alpha mask reach this step; without one, every alpha value was already
  // 255.
  if (alpha.present()) OpaqueIfAlphaAllZero(level);
  return true;
}

}  // namespace gw::image::detail
