/*
 * Builds test pictures by hand: reference RGBA8 levels, and BMP, TGA, DDS and PNG byte streams
 * written field by field with Writer or big-endian helpers, so a decoder's output can be checked
 * against the level it came from. Palette forms rely on PaletteIndexAt placing the same index at
 * each position that PalettePattern coloured, so file and reference agree. PNG files get their
 * chunk CRCs from Crc32 and a zlib stream of stored blocks with an Adler-32 sum. MaxDifference,
 * FixturePath and ReadFile serve comparison and fixture loading.
 */
#include "test_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace gw::image::testing {

MipLevel Pattern(uint32_t w, uint32_t h, bool alpha) {
  MipLevel l{w, h, std::vector<uint8_t>(size_t{w} * h * 4)};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &l.pixels[(size_t{y} * w + x) * 4];
      // Red steps by 37 along a row and by 11 down a column, never a multiple of 256, so any two
      // neighbours differ in red. The casts wrap every channel modulo 256.
      p[0] = static_cast<uint8_t>(x * 37 + y * 11);
      p[1] = static_cast<uint8_t>(x * 13 + y * 59 + 7);
      p[2] = static_cast<uint8_t>(255 - x * 29 - y * 3);
      p[3] = alpha ? static_cast<uint8_t>(x * 17 + y * 41 + 1) : 255;
    }
  return l;
}

void PaletteColor(uint32_t i, uint8_t* rgba) {
  // Red equals the index, so entries below 256 all differ.
  rgba[0] = static_cast<uint8_t>(i);
  rgba[1] = static_cast<uint8_t>(255 - i);
  rgba[2] = static_cast<uint8_t>(i * 7);
  rgba[3] = 255;
}

uint8_t PaletteIndexAt(uint32_t x, uint32_t y, uint32_t colors) {
  // colors must be nonzero. With 3 colours, row 0 reads 0, 1, 2, 0 and row 1 reads 2, 0, 1.
  return static_cast<uint8_t>((x + 2 * y) % colors);
}

MipLevel PalettePattern(uint32_t w, uint32_t h, uint32_t colors) {
  MipLevel l{w, h, std::vector<uint8_t>(size_t{w} * h * 4)};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      PaletteColor(PaletteIndexAt(x, y, colors), &l.pixels[(size_t{y} * w + x) * 4]);
  return l;
}

namespace {

uint32_t Quantize(uint32_t v, uint32_t mask) {
  // A channel with no mask contributes nothing to the packed value.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  uint32_t max = mask >> shift;
  return ((v * max + 127) / 255) << shift;
}

uint32_t Packed(const uint8_t* p, const uint32_t (&m)[4]) {
  return Quantize(p[0], m[0]) | Quantize(p[1], m[1]) | Quantize(p[2], m[2]) | Quantize(p[3], m[3]);
}

}  // namespace

Bytes MakeBmp(const MipLevel& ref, const BmpForm& f, uint32_t paletteColorsUsed) {
  // Forms of 8 bits or fewer store palette indices. The palette holds paletteColors entries or,
  // when that is 0, the full 1 << bpp.
  const bool paletted = f.bpp <= 8;
  const uint32_t entries = paletted ? (f.paletteColors ? f.paletteColors : 1u << f.bpp) : 0;
  // 12-byte headers use 3-byte palette entries; all others use 4 bytes with a zero pad byte.
  const uint32_t entrySize = f.headerSize == 12 ? 3 : 4;
  // Only a 40-byte header with compression 3 puts its three masks after the header; 52-byte and
  // larger headers carry them inside.
  const bool masksAfter = f.headerSize == 40 && f.compression == 3;
  // Rows pad to a multiple of 4 bytes: width 11 at 24 bpp needs 33 bytes and gets (264 + 31) / 32
  // * 4 = 36.
  const uint32_t stride = (ref.width * f.bpp + 31) / 32 * 4;
  // The 14-byte file header, the info header, optional masks and the palette all come before the
  // pixels.
  const uint32_t offset = 14 + f.headerSize + (masksAfter ? 12 : 0) + entries * entrySize;
  Writer w;
  w.Str("BM").U32(offset + stride * ref.height).U32(0).U32(offset).U32(f.headerSize);
  if (f.headerSize == 12) {
    w.U16(ref.width).U16(ref.height).U16(1).U16(f.bpp);
  } else {
    // A top-down picture stores its height negated, in two's complement.
    w.U32(ref.width).U32(f.topDown ? uint32_t(-int32_t(ref.height)) : ref.height).U16(1).U16(f.bpp);
    w.U32(f.compression).U32(stride * ref.height).U32(2835).U32(2835);
    // The colours-used field takes paletteColorsUsed as given, independent of how many entries are
    // written.
    w.U32(paletteColorsUsed).U32(0);
    const int masksInHeader = f.headerSize >= 56 ? 4 : f.headerSize == 52 ? 3 : 0;
    for (int i = 0; i < masksInHeader; ++i) w.U32(f.masks[i]);
    // Zeros fill any header longer than 56 bytes up to its declared size.
    if (f.headerSize > 56) w.Zeros(f.headerSize - 56);
    if (masksAfter) w.U32(f.masks[0]).U32(f.masks[1]).U32(f.masks[2]);
  }
  for (uint32_t i = 0; i < entries; ++i) {
    uint8_t c[4];
    PaletteColor(i, c);
    w.U8(c[2]).U8(c[1]).U8(c[0]);
    if (entrySize == 4) w.U8(0);
  }
  const uint32_t defaultMasks16[4] = {0x7C00, 0x03E0, 0x001F, 0};
  const bool bitfields = f.compression == 3;
  for (uint32_t row = 0; row < ref.height; ++row) {
    // Without topDown, the first row in the file is the reference's bottom row.
    const uint32_t y = f.topDown ? row : ref.height - 1 - row;
    Bytes line(stride, 0);
    for (uint32_t x = 0; x < ref.width; ++x) {
      const uint8_t* p = &ref.pixels[(size_t{y} * ref.width + x) * 4];
      if (paletted) {
        const uint32_t index = PaletteIndexAt(x, y, entries ? entries : 1);
        const uint32_t bit = x * f.bpp;
        // Indices pack from the high bits: at 4 bpp, x = 0 shifts by 4 into the high nibble and x
        // = 1 by 0 into the low one.
        line[bit / 8] |= static_cast<uint8_t>(index << (8 - f.bpp - bit % 8));
      } else if (f.bpp == 24) {
        line[x * 3] = p[2], line[x * 3 + 1] = p[1], line[x * 3 + 2] = p[0];
      } else if (f.bpp == 16) {
        // Without bitfields, 16-bit pixels use the default 5-5-5 masks and are stored low byte
        // first.
        const uint32_t v = Packed(p, bitfields ? f.masks : defaultMasks16);
        line[x * 2] = static_cast<uint8_t>(v), line[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
      } else {
        // Without bitfields, 32-bit pixels are stored as blue, green, red and a zero fourth byte.
        const uint32_t v = bitfields ? Packed(p, f.masks) : (p[0] << 16 | p[1] << 8 | p[2]);
        for (int k = 0; k < 4; ++k) line[x * 4 + k] = static_cast<uint8_t>(v >> (8 * k));
      }
    }
    w.Append(line);
  }
  return w.bytes;
}

Bytes MakeTga(const MipLevel& ref, const TgaForm& f) {
  // The low three bits pick mapped (1), colour (2) or grey (3); types 9 and above are the RLE
  // forms.
  const uint8_t kind = f.imageType & 7;
  const bool rle = f.imageType >= 9;
  Writer w;
  w.U8(3);  // id field length
  w.U8(kind == 1 ? 1 : 0).U8(f.imageType);
  w.U16(0).U16(kind == 1 ? f.mapColors : 0).U8(kind == 1 ? 24 : 0);
  w.U16(0).U16(0).U16(ref.width).U16(ref.height).U8(f.depth);
  // The descriptor's low bits give the alpha bit count; 0x10 marks right-to-left order and 0x20 a
  // top origin.
  w.U8(f.alphaBits | (f.rightToLeft ? 0x10 : 0) | (f.topLeft ? 0x20 : 0));
  // Three id bytes, matching the length written first, so readers must skip them before the colour
  // map.
  w.Str("id!");
  for (uint32_t i = 0; i < (kind == 1 ? f.mapColors : 0u); ++i) {
    uint8_t c[4];
    PaletteColor(i, c);
    w.U8(c[2]).U8(c[1]).U8(c[0]);
  }
  // Pixels in storage order, each as its stored bytes.
  std::vector<Bytes> stored;
  for (uint32_t row = 0; row < ref.height; ++row) {
    const uint32_t y = f.topLeft ? row : ref.height - 1 - row;
    for (uint32_t col = 0; col < ref.width; ++col) {
      const uint32_t x = f.rightToLeft ? ref.width - 1 - col : col;
      const uint8_t* p = &ref.pixels[(size_t{y} * ref.width + x) * 4];
      Bytes px;
      if (kind == 1) {
        px = {PaletteIndexAt(x, y, f.mapColors)};
      } else if (kind == 3) {
        px = {p[0]};
      } else if (f.depth == 16) {
        // Each channel keeps its top 5 bits with red highest, and alpha becomes bit 15 when it is
        // 128 or more.
        const uint32_t v = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3) | (p[3] >= 128 ? 0x8000 : 0);
        px = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
      } else {
        px = {p[2], p[1], p[0]};
        if (f.depth == 32) px.push_back(p[3]);
      }
      stored.push_back(px);
    }
  }
  if (!rle) {
    for (auto& px : stored) w.Append(px);
  } else {
    // Greedy: runs of 2+ equal pixels as run packets, others as raw packets; packets run on
    // across row ends.
    size_t i = 0;
    while (i < stored.size()) {
      size_t run = 1;
      while (i + run < stored.size() && run < 128 && stored[i + run] == stored[i]) ++run;
      // For pixels A A A B C C, this writes 0x82 with A, then a raw 0x00 with B, then 0x81 with C.
      if (run >= 2) {
        w.U8(0x80 | (run - 1)).Append(stored[i]);
        i += run;
        continue;
      }
      size_t raw = 1;
      // A raw packet stops before a pixel that starts a pair of equal pixels, so that pair can
      // begin a run packet.
      while (i + raw < stored.size() && raw < 128 &&
             !(i + raw + 1 < stored.size() && stored[i + raw] == stored[i + raw + 1]))
        ++raw;
      w.U8(raw - 1);
      for (size_t k = 0; k < raw; ++k) w.Append(stored[i + k]);
      i += raw;
    }
  }
  return w.bytes;
}

Bytes MakeDds(const DdsForm& f, const Bytes& data) {
  Writer w;
  // The mip-count flag bit is set only when mipCount is nonzero.
  w.Str("DDS ").U32(124).U32(0x1007 | (f.mipCount ? 0x20000 : 0)).U32(f.height).U32(f.width);
  w.U32(0).U32(0).U32(f.mipCount).Zeros(44);
  w.U32(32).U32(f.pfFlags).U32(f.fourCC).U32(f.bits);
  for (uint32_t m : f.masks) w.U32(m);
  w.U32(0x1000).U32(f.caps2).U32(0).U32(0).U32(0);
  w.Append(data);
  return w.bytes;
}

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  // Inverting on entry and exit lets a caller continue a CRC by passing an earlier result as crc;
  // the default 0 starts a fresh one.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // The mask is all ones when the low bit is set, so the polynomial is XORed in only then.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

namespace {

void BigEndian32(Bytes& out, uint32_t v) {
  for (int k = 3; k >= 0; --k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

void Chunk(Bytes& out, const std::string& type, const Bytes& data) {
  // The length counts the data only, while the CRC covers the type and the data.
  BigEndian32(out, static_cast<uint32_t>(data.size()));
  Bytes body(type.begin(), type.end());
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  BigEndian32(out, Crc32(body.data(), body.size()));
}

}  // namespace

Bytes MakePng(uint32_t w, uint32_t h, uint8_t colorType, uint8_t bitDepth,
              const std::vector<Bytes>& rows, const std::vector<PngChunk>& before,
              bool interlaced) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  BigEndian32(ihdr, w);
  BigEndian32(ihdr, h);
  ihdr.insert(ihdr.end(), {bitDepth, colorType, 0, 0, uint8_t(interlaced ? 1 : 0)});
  Chunk(out, "IHDR", ihdr);
  for (const auto& c : before) Chunk(out, c.type, c.data);
  Bytes raw;
  for (const auto& row : rows) {
    // Each row starts with filter type 0, which means no filtering.
    raw.push_back(0);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  // zlib: header, stored blocks of at most 65535 bytes, Adler-32.
  Bytes z = {0x78, 0x01};
  size_t pos = 0;
  // The do-while writes at least one block, so empty input still ends in a final empty block. Each
  // block starts with the final flag, then its length and the length's ones' complement, low byte
  // first.
  do {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + n == raw.size();
    z.insert(z.end(), {uint8_t(last ? 1 : 0), uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
  } while (pos < raw.size());
  uint32_t a = 1, b = 0;
  // a sums the bytes and b sums the running a, both modulo 65521, starting from 1 and 0.
  for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
  BigEndian32(z, b << 16 | a);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

int MaxDifference(const MipLevel& a, const MipLevel& b) {
  // 256 exceeds any real per-channel difference, so a size mismatch fails every tolerance check.
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    worst = std::max(worst, std::abs(int{a.pixels[i]} - int{b.pixels[i]}));
  return worst;
}

std::string FixturePath(const std::string& name) {
  const char* dir = std::getenv("GW_SOURCE_DIR");
  // Without GW_SOURCE_DIR, the path is relative to the working directory.
  return std::string(dir ? dir : ".") + "/tests/platform/image/fixtures/" + name;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields empty bytes.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace gw::image::testing
