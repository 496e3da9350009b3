// PNG through libspng, with its image-size and chunk limits set. Every PNG form (grey, grey
// with alpha, palette, true colour, with or without alpha or tRNS, 1 to 16 bits, interlaced)
// comes out as RGBA8.
#include <spng.h>

#include <string>
#include <vector>

#include "platform/image/decode.h"
#include "platform/image/decoders.h"

namespace gw::image::detail {
namespace {

// Ancillary chunks (text, ICC profiles) may not exceed these; image data is not affected.
constexpr size_t kChunkSizeLimit = 16u << 20;
constexpr size_t kChunkCacheLimit = 64u << 20;
// Deflate cannot compress better than about 1032 : 1, so a file whose size is below the
// filtered image size divided by this cannot hold its image: it is refused before the
// output buffer is allocated.
constexpr uint64_t kMaxDeflateRatio = 1040;

struct SpngContext {
  spng_ctx* ctx = spng_ctx_new(0);
  ~SpngContext() {
    if (ctx) spng_ctx_free(ctx);
  }
};

uint32_t Channels(uint8_t colorType) {
  switch (colorType) {
    case SPNG_COLOR_TYPE_GRAYSCALE: return 1;
    case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
    case SPNG_COLOR_TYPE_INDEXED: return 1;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return 4;
  }
  return 4;
}

// Walks the chunk framing (length, type, data, CRC) and tells whether the file reaches a
// complete IEND chunk: the library stops reading once the image data is in, so a file cut
// short after that would otherwise pass.
bool ReachesEnd(std::span<const uint8_t> b) {
  size_t pos = 8;
  while (b.size() - pos >= 12) {
    const uint32_t length = uint32_t{b[pos]} << 24 | uint32_t{b[pos + 1]} << 16 |
                            uint32_t{b[pos + 2]} << 8 | b[pos + 3];
    if (length > b.size() - pos - 12) return false;
    if (b[pos + 4] == 'I' && b[pos + 5] == 'E' && b[pos + 6] == 'N' && b[pos + 7] == 'D')
      return true;
    pos += size_t{length} + 12;
  }
  return false;
}

std::string DecodeFailure(int rc) {
  return rc == SPNG_EOF || rc == SPNG_IO_EOF || rc == SPNG_EIO
             ? std::string("truncated (the file ends inside the image data)")
             : std::string("cannot decode: ") + spng_strerror(rc);
}

// Decodes the image into `out` (rows of `rowBytes`, top row first) one row at a time, looking
// at the caller's stop flag between rows. Returns the library's code; `*stopped` when the
// flag ended it.
int DecodeRows(spng_ctx* ctx, uint8_t* out, size_t rowBytes, int format, int flags, bool* stopped) {
  int rc = spng_decode_image(ctx, nullptr, 0, format, flags | SPNG_DECODE_PROGRESSIVE);
  if (rc != 0) return rc;
  uint32_t rows = 0;
  do {
    spng_row_info info{};
    rc = spng_get_row_info(ctx, &info);
    if (rc != 0) break;
    if (rows++ % 64 == 0 && Cancelled()) {
      *stopped = true;
      return 0;
    }
    // Interlaced pictures come pass by pass; each row lands at its own place.
    rc = spng_decode_row(ctx, out + size_t{info.row_num} * rowBytes, rowBytes);
  } while (rc == 0);
  return rc == SPNG_EOI ? 0 : rc;
}

// Palette pictures are expanded here rather than by the library, so that a pixel whose index
// lies beyond the palette is refused (the library would quietly show it black).
bool DecodePalettePng(spng_ctx* ctx, const spng_ihdr& ihdr, Image& out, std::string& why) {
  size_t size = 0;
  int rc = spng_decoded_image_size(ctx, SPNG_FMT_PNG, &size);
  const size_t rowBytes = (size_t{ihdr.width} * ihdr.bit_depth + 7) / 8;
  if (rc != 0 || ihdr.bit_depth > 8 || size != rowBytes * ihdr.height) {
    why = std::string("bad header: ") + (rc ? spng_strerror(rc) : "unexpected output size");
    return false;
  }
  std::vector<uint8_t> indices(size);
  bool stopped = false;
  rc = DecodeRows(ctx, indices.data(), rowBytes, SPNG_FMT_PNG, 0, &stopped);
  if (stopped) {
    why = kStoppedWhy;
    return false;
  }
  if (rc != 0) {
    why = DecodeFailure(rc);
    return false;
  }
  spng_plte plte{};
  if (spng_get_plte(ctx, &plte) != 0) {
    why = "palette picture without a palette";
    return false;
  }
  spng_trns trns{};
  if (spng_get_trns(ctx, &trns) != 0) trns.n_type3_entries = 0;
  MipLevel& level = AllocateLevel0(out, PixelFormat::kRGBA8, ihdr.width, ihdr.height);
  const uint32_t bits = ihdr.bit_depth, mask = (1u << bits) - 1;
  for (uint32_t y = 0; y < ihdr.height; ++y) {
    const uint8_t* row = indices.data() + rowBytes * y;
    uint8_t* dst = level.pixels.data() + size_t{y} * ihdr.width * 4;
    for (uint32_t x = 0; x < ihdr.width; ++x, dst += 4) {
      const uint32_t bit = x * bits;
      const uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & mask;
      if (index >= plte.n_entries) {
        why = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") uses colour " +
              std::to_string(index) + " of a palette with " + std::to_string(plte.n_entries) +
              " colours";
        return false;
      }
      dst[0] = plte.entries[index].red;
      dst[1] = plte.entries[index].green;
      dst[2] = plte.entries[index].blue;
      dst[3] = index < trns.n_type3_entries ? trns.type3_alpha[index] : 255;
    }
  }
  return true;
}

}  // namespace

bool DecodePng(std::span<const uint8_t> bytes, Image& out, std::string& why) {
  SpngContext png;
  if (!png.ctx) {
    why = "decoder could not start";
    return false;
  }
  spng_set_image_limits(png.ctx, kMaxPictureSide, kMaxPictureSide);
  spng_set_chunk_limits(png.ctx, kChunkSizeLimit, kChunkCacheLimit);
  int rc = spng_set_png_buffer(png.ctx, bytes.data(), bytes.size());
  spng_ihdr ihdr{};
  if (rc == 0) rc = spng_get_ihdr(png.ctx, &ihdr);
  if (rc != 0) {
    // Report the limit in our words when the library refused the size.
    if (rc == SPNG_EWIDTH || rc == SPNG_EHEIGHT || rc == SPNG_EUSER_WIDTH ||
        rc == SPNG_EUSER_HEIGHT) {
      why = std::string("bad size: ") + spng_strerror(rc) + " (limit " +
            std::to_string(kMaxPictureSide) + " pixels a side)";
    } else {
      why = std::string("bad header: ") + spng_strerror(rc);
    }
    return false;
  }
  if (!CheckDimensions(ihdr.width, ihdr.height, why)) return false;
  const uint64_t rowBytes = (uint64_t{ihdr.width} * Channels(ihdr.color_type) * ihdr.bit_depth + 7) / 8;
  const uint64_t filtered = uint64_t{ihdr.height} * (rowBytes + 1);
  if (uint64_t{bytes.size()} * kMaxDeflateRatio < filtered || !ReachesEnd(bytes)) {
    why = "truncated (" + std::to_string(bytes.size()) + " bytes, no complete end chunk or too " +
          "few for a " + std::to_string(ihdr.width) + " x " + std::to_string(ihdr.height) + " image)";
    return false;
  }
  if (ihdr.color_type == SPNG_COLOR_TYPE_INDEXED) {
    if (!DecodePalettePng(png.ctx, ihdr, out, why)) {
      out = {};
      return false;
    }
    return true;
  }
  size_t size = 0;
  rc = spng_decoded_image_size(png.ctx, SPNG_FMT_RGBA8, &size);
  if (rc != 0 || size != size_t{ihdr.width} * ihdr.height * 4) {
    why = std::string("bad header: ") + (rc ? spng_strerror(rc) : "unexpected output size");
    return false;
  }
  MipLevel& level = AllocateLevel0(out, PixelFormat::kRGBA8, ihdr.width, ihdr.height);
  bool stopped = false;
  rc = DecodeRows(png.ctx, level.pixels.data(), size_t{ihdr.width} * 4, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS, &stopped);
  if (stopped) {
    why = kStoppedWhy;
    out = {};
    return false;
  }
  if (rc != 0) {
    why = DecodeFailure(rc);
    out = {};
    return false;
  }
  return true;
}

}  // namespace gw::image::detail
