// DDS reader: DXT1/DXT3/DXT5 blocks decoded to RGBA8; uncompressed RGB(A) in any 16-, 24- or
// 32-bit mask layout (A8R8G8B8, X8R8G8B8, R5G6B5, A1R5G5B5, A4R4G4B4, ...) to RGBA8;
// luminance L8 kept as L8 (luminance with alpha to RGBA8); alpha-only A8 as A8; V8U8 bump
// maps kept as signed V8U8; formats given as numeric codes in the four-character field are
// understood for the same set. The picture's own mip levels are read when asked for.
// Cube maps, volume textures and the extended (DX10) header are refused.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/image/byte_cursor.h"
#include "platform/image/channel_mask.h"
#include "platform/image/decoders.h"
#include "platform/image/dxt_blocks.h"

namespace gw::image::detail {
namespace {

// Flag bits of the DDS header, pixel-format and caps2 fields that the decoder tests.
constexpr uint32_t kDdsdMipMapCount = 0x20000;
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfAlpha = 0x2;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kPfLuminance = 0x20000;
constexpr uint32_t kPfBumpDuDv = 0x80000;
constexpr uint32_t kCaps2Cubemap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;

// Packs the first character into the lowest byte, so the result equals the field as read
// little-endian. "DXT1" gives 'D' | 'X'<<8 | 'T'<<16 | '1'<<24.
constexpr uint32_t FourCC(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

// How a level's bytes are laid out. Only kMasked uses Layout's masks.
enum class Kind { kDxt1, kDxt3, kDxt5, kMasked, kL8, kA8, kV8U8 };

struct Layout {
  Kind kind = Kind::kMasked;
  uint32_t bits = 0;                 // per pixel, uncompressed kinds
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha (kMasked)
};

// A format given as a numeric code in the four-character field, as some writers store it.
bool LayoutFromCode(uint32_t code, Layout& l) {
  // Sets a masked layout from a bit count and red, green, blue and alpha masks; an alpha mask of 0
  // means opaque.
  auto masked = [&](uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    l = {Kind::kMasked, bits, {r, g, b, a}};
    return true;
  };
  // Each code has a fixed bit count and set of masks. Code 51, for instance, reads the low byte as
  // red, green and blue alike, with alpha in the high byte.
  switch (code) {
    case 20: return masked(24, 0xFF0000, 0xFF00, 0xFF, 0);
    case 21: return masked(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    case 22: return masked(32, 0xFF0000, 0xFF00, 0xFF, 0);
    case 23: return masked(16, 0xF800, 0x07E0, 0x001F, 0);
    case 24: return masked(16, 0x7C00, 0x03E0, 0x001F, 0);
    case 25: return masked(16, 0x7C00, 0x03E0, 0x001F, 0x8000);
    case 26: return masked(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
    case 32: return masked(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    case 33: return masked(32, 0xFF, 0xFF00, 0xFF0000, 0);
    case 51: return masked(16, 0xFF, 0xFF, 0xFF, 0xFF00);
    case 28: l = {Kind::kA8, 8, {}}; return true;
    case 50: l = {Kind::kL8, 8, {}}; return true;
    case 60: l = {Kind::kV8U8, 16, {}}; return true;
  }
  return false;
}

// Tests in a fixed order: the four-character code first, then bump, luminance, alpha-only and RGB
// flags. The first match decides, and anything unmatched fails with a reason.
bool ReadLayout(uint32_t pfFlags, uint32_t fourCC, uint32_t bits, const uint32_t (&m)[4],
                Layout& l, std::string& why) {
  if (pfFlags & kPfFourCC) {
    if (fourCC == FourCC("DXT1")) return l.kind = Kind::kDxt1, true;
    if (fourCC == FourCC("DXT3")) return l.kind = Kind::kDxt3, true;
    if (fourCC == FourCC("DXT5")) return l.kind = Kind::kDxt5, true;
    if (fourCC == FourCC("DX10")) {
      why = "the extended (DX10) header is not supported";
      return false;
    }
    if (LayoutFromCode(fourCC, l)) return true;
    // The unknown code is reported as eight hexadecimal digits.
    why = "unsupported compressed format (code 0x" + [&] {
      char buf[9];
      std::snprintf(buf, sizeof buf, "%08X", fourCC);
      return std::string(buf);
    }() + ")";
    return false;
  }
  const bool bitsOk = bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (pfFlags & kPfBumpDuDv) {
    // Bump maps are accepted only in the 16-bit layout with masks 0x00FF and 0xFF00, which are
    // then copied unchanged.
    if (bits == 16 && m[0] == 0x00FF && m[1] == 0xFF00) return l = {Kind::kV8U8, 16, {}}, true;
    why = "unsupported bump-map format (" + std::to_string(bits) + " bits)";
    return false;
  }
  if ((pfFlags & kPfLuminance) && bitsOk) {
    // Plain 8-bit luminance stays single-channel. Any other layout repeats the luminance mask into
    // red, green and blue, with alpha taken from m[3] when flagged.
    if (bits == 8 && m[0] == 0xFF && !(pfFlags & kPfAlphaPixels)) return l = {Kind::kL8, 8, {}}, true;
    const uint32_t a = (pfFlags & kPfAlphaPixels) ? m[3] : 0;
    return l = {Kind::kMasked, bits, {m[0], m[0], m[0], a}}, true;
  }
  // Alpha-only is recognised only when the RGB flag is absent, and only at 8 bits.
  if ((pfFlags & kPfAlpha) && !(pfFlags & kPfRgb)) {
    if (bits == 8) return l = {Kind::kA8, 8, {}}, true;
    why = "unsupported alpha-only format (" + std::to_string(bits) + " bits)";
    return false;
  }
  // RGB needs 16, 24 or 32 bits, so 8-bit RGB falls through to the error.
  if ((pfFlags & kPfRgb) && bitsOk && bits >= 16) {
    const uint32_t a = (pfFlags & kPfAlphaPixels) ? m[3] : 0;
    return l = {Kind::kMasked, bits, {m[0], m[1], m[2], a}}, true;
  }
  why = "unsupported pixel format (flags 0x" + std::to_string(pfFlags) + ", " +
        std::to_string(bits) + " bits)";
  return false;
}

// Byte size of one level. For DXT kinds it counts 4×4 blocks rounded up: a 10×6 level is 3×2
// blocks, which is 48 bytes in DXT1 and 96 in DXT3 or DXT5.
uint64_t LevelBytes(const Layout& l, uint32_t w, uint32_t h) {
  switch (l.kind) {
    case Kind::kDxt1:
    case Kind::kDxt3:
    case Kind::kDxt5: {
      const uint64_t blocks = uint64_t{(w + 3) / 4} * ((h + 3) / 4);
      return blocks * (l.kind == Kind::kDxt1 ? 8 : 16);
    }
    default: return uint64_t{w} * h * (l.bits / 8);
  }
}

// Every kind except kL8, kA8 and kV8U8, including all DXT kinds, decodes to RGBA8.
PixelFormat OutputFormat(Kind kind) {
  switch (kind) {
    case Kind::kL8: return PixelFormat::kL8;
    case Kind::kA8: return PixelFormat::kA8;
    case Kind::kV8U8: return PixelFormat::kV8U8;
    default: return PixelFormat::kRGBA8;
  }
}

// Decodes one level whose data (exactly LevelBytes long) is `src`; false when stopped
// part way (the caller's stop flag).
bool DecodeLevel(const Layout& l, std::span<const uint8_t> src, MipLevel& out) {
  // `out.pixels` must already be sized for w×h pixels of the output format.
  const uint32_t w = out.width, h = out.height;
  switch (l.kind) {
    case Kind::kDxt1:
    case Kind::kDxt3:
    case Kind::kDxt5: {
      const size_t blockBytes = l.kind == Kind::kDxt1 ? 8 : 16;
      const uint32_t bw = (w + 3) / 4, bh = (h + 3) / 4;
      uint8_t block[16 * 4];
      for (uint32_t by = 0; by < bh; ++by) {
        if (by % 16 == 0 && Cancelled()) return false;
        for (uint32_t bx = 0; bx < bw; ++bx) {
          const uint8_t* b = &src[(size_t{by} * bw + bx) * blockBytes];
          if (l.kind == Kind::kDxt1) DecodeDxt1Block(b, block);
          else if (l.kind == Kind::kDxt3) DecodeDxt3Block(b, block);
          else DecodeDxt5Block(b, block);
          // Blocks on the right and bottom edges are clipped, so a 10-wide level keeps only the
          // first 2 columns of its last block column.
          for (uint32_t y = 0; y < 4 && by * 4 + y < h; ++y)
            for (uint32_t x = 0; x < 4 && bx * 4 + x < w; ++x)
              std::copy_n(&block[(y * 4 + x) * 4], 4,
                          &out.pixels[((size_t{by} * 4 + y) * w + bx * 4 + x) * 4]);
        }
      }
      return true;
    }
    case Kind::kL8:
    case Kind::kA8:
    case Kind::kV8U8:
      // These kinds are stored exactly as the output format, so the bytes are copied as they are,
      // with V8U8 values left signed.
      std::copy(src.begin(), src.end(), out.pixels.begin());
      return true;
    case Kind::kMasked: {
      const ChannelMask r(l.masks[0]), g(l.masks[1]), b(l.masks[2]), a(l.masks[3]);
      const size_t bpp = l.bits / 8;
      const size_t count = size_t{w} * h;
      for (size_t i = 0; i < count; ++i) {
        // Cancellation is polled every 64 rows' worth of pixels.
        if (i % (size_t{w} * 64) == 0 && Cancelled()) return false;
        const uint8_t* p = &src[i * bpp];
        uint32_t v = 0;
        // Only `bpp` bytes are read, little-endian, so a 24-bit pixel never reads into the next
        // pixel's bytes.
        for (size_t k = 0; k < bpp; ++k) v |= uint32_t{p[k]} << (8 * k);
        uint8_t* d = &out.pixels[i * 4];
        d[0] = r.Extract(v), d[1] = g.Extract(v), d[2] = b.Extract(v), d[3] = a.Extract(v, 255);
      }
      return true;
    }
  }
  return true;
}

}  // namespace

// Reads the whole fixed header, with every field read before the single truncation check. It then
// checks sizes and capabilities, works out the layout and checks that all carried levels are
// present before decoding any of them.
bool DecodeDds(std::span<const uint8_t> bytes, bool keepMips, Image& out, std::string& why) {
  ByteCursor c(bytes);
  c.Skip(4);  // "DDS "
  const uint32_t headerSize = c.U32();
  const uint32_t flags = c.U32();
  const uint32_t height = c.U32();
  const uint32_t width = c.U32();
  c.Skip(4 + 4);  // pitch or linear size (recomputed), depth
  const uint32_t mipCount = c.U32();
  // Eleven header words that are not used here.
  c.Skip(11 * 4);
  c.Skip(4);  // pixel format size
  const uint32_t pfFlags = c.U32();
  const uint32_t fourCC = c.U32();
  const uint32_t bits = c.U32();
  uint32_t masks[4];
  for (auto& m : masks) m = c.U32();
  c.Skip(4);  // caps
  const uint32_t caps2 = c.U32();
  c.Skip(4 + 4 + 4);
  if (!c.ok()) {
    why = "truncated (the header is incomplete)";
    return false;
  }
  if (headerSize != 124) {
    why = "bad header size " + std::to_string(headerSize);
    return false;
  }
  if (caps2 & (kCaps2Cubemap | kCaps2Volume)) {
    why = caps2 & kCaps2Cubemap ? "cube maps are not pictures" : "volume textures are not pictures";
    return false;
  }
  Layout layout;
  if (!ReadLayout(pfFlags, fourCC, bits, masks, layout, why)) return false;
  if (!CheckDimensions(width, height, why)) return false;

  // Levels carried: the declared count (at least 1, at most a full chain).
  uint32_t levels = (flags & kDdsdMipMapCount) || mipCount > 1 ? std::max(mipCount, 1u) : 1u;
  levels = std::min(levels, FullMipCount(width, height));
  uint64_t total = 0;
  // Bytes for every carried level are required even when only the top level will be decoded.
  // Truncated mip data therefore refuses the file either way.
  for (uint32_t i = 0; i < levels; ++i)
    total += LevelBytes(layout, std::max(width >> i, 1u), std::max(height >> i, 1u));
  // Pixel data starts right where the header ends, at the cursor.
  if (c.remaining() < total) {
    why = "truncated (" + std::to_string(levels) + " level(s) need " + std::to_string(total) +
          " bytes of pixel data, the file has " + std::to_string(c.remaining()) + ")";
    return false;
  }

  // Without keepMips, only the top level is decoded and the remaining level data is left unread.
  const uint32_t decoded = keepMips ? levels : 1;
  out.format = OutputFormat(layout.kind);
  out.levels.resize(decoded);
  for (uint32_t i = 0; i < decoded; ++i) {
    MipLevel& level = out.levels[i];
    level.width = std::max(width >> i, 1u);
    level.height = std::max(height >> i, 1u);
    ZeroFilled(level.pixels, size_t{level.width} * level.height * BytesPerPixel(out.format));
    // Levels are taken from the cursor in order. Take cannot come up short here, because `total`
    // was already checked.
    if (!DecodeLevel(layout, c.Take(LevelBytes(layout, level.width, level.height)), level)) {
      why = kStoppedWhy;
      out = {};
      return false;
    }
  }
  return true;
}

}  // namespace gw::image::detail
