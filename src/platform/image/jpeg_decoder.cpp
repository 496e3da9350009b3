// JPEG through TurboJPEG. Before the library sees the bytes, a marker walk counts the scans
// (a progressive JPEG with very many scans costs unbounded decode time) and makes sure the
// file reaches its end-of-image marker (a truncated file is refused, not shown half grey).
#include <turbojpeg.h>

#include <cstring>
#include <string>

#include "platform/image/decode.h"
#include "platform/image/decoders.h"

namespace gw::image::detail {
namespace {

struct MarkerWalk {
  uint32_t scans = 0;
  bool reachedEnd = false;
  bool tooManyScans = false;
};

// Follows the marker segments from SOI to EOI. Entropy-coded data after each SOS is skipped
// up to the next marker (0xFF followed by neither 0x00 stuffing nor a restart marker).
MarkerWalk WalkMarkers(std::span<const uint8_t> b) {
  MarkerWalk walk;
  size_t pos = 2;  // past SOI
  const size_t n = b.size();
  while (pos < n) {
    // Find the next marker: 0xFF, any fill 0xFF bytes, then the marker code.
    if (b[pos] != 0xFF) {
      const void* next = std::memchr(b.data() + pos, 0xFF, n - pos);
      if (!next) break;
      pos = static_cast<size_t>(static_cast<const uint8_t*>(next) - b.data());
    }
    while (pos < n && b[pos] == 0xFF) ++pos;
    if (pos >= n) break;
    const uint8_t marker = b[pos++];
    if (marker == 0xD9) {
      walk.reachedEnd = true;
      return walk;
    }
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (pos + 2 > n) break;
    const size_t length = (size_t{b[pos]} << 8) | b[pos + 1];
    if (length < 2 || pos + length > n) break;
    pos += length;
    if (marker != 0xDA) continue;
    if (++walk.scans > kMaxProgressiveScans) {
      walk.tooManyScans = true;
      return walk;
    }
    // Skip the entropy-coded segment.
    while (pos < n) {
      const void* next = std::memchr(b.data() + pos, 0xFF, n - pos);
      if (!next) {
        pos = n;
        break;
      }
      pos = static_cast<size_t>(static_cast<const uint8_t*>(next) - b.data());
      if (pos + 1 >= n) {
        pos = n;
        break;
      }
      const uint8_t following = b[pos + 1];
      if (following == 0x00 || (following >= 0xD0 && following <= 0xD7)) {
        pos += 2;
        continue;
      }
      break;  // a real marker (or fill bytes before one)
    }
  }
  return walk;
}

struct TjHandle {
  tjhandle handle = tjInitDecompress();
  ~TjHandle() {
    if (handle) tjDestroy(handle);
  }
};

std::string TjError(tjhandle handle) {
  const char* text = tjGetErrorStr2(handle);
  return text && *text ? text : "unknown decoder error";
}

}  // namespace

bool DecodeJpeg(std::span<const uint8_t> bytes, Image& out, std::string& why) {
  const MarkerWalk walk = WalkMarkers(bytes);
  if (walk.tooManyScans) {
    why = "more than " + std::to_string(kMaxProgressiveScans) + " scans (refused as too costly)";
    return false;
  }
  if (!walk.reachedEnd) {
    why = "truncated (the end-of-image marker is missing)";
    return false;
  }
  if (bytes.size() > 0xFFFFFFFFu) {
    why = "file too large";
    return false;
  }
  TjHandle tj;
  if (!tj.handle) {
    why = "decoder could not start";
    return false;
  }
  const auto* data = bytes.data();
  const auto size = static_cast<unsigned long>(bytes.size());
  int width = 0, height = 0, subsamp = 0, colorspace = 0;
  if (tjDecompressHeader3(tj.handle, data, size, &width, &height, &subsamp, &colorspace) != 0) {
    why = "bad header: " + TjError(tj.handle);
    return false;
  }
  if (width < 0 || height < 0 || !CheckDimensions(uint32_t(width), uint32_t(height), why)) {
    if (why.empty()) why = "bad size";
    return false;
  }
  const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
  MipLevel& level = AllocateLevel0(out, PixelFormat::kRGBA8, uint32_t(width), uint32_t(height));
  // TurboJPEG cannot turn CMYK into RGB itself: decode as CMYK (4 bytes a pixel, the same size
  // as RGBA) and convert in place.
  const int pixelFormat = cmyk ? TJPF_CMYK : TJPF_RGBA;
  const int flags = TJFLAG_LIMITSCANS;
  if (tjDecompress2(tj.handle, data, size, level.pixels.data(), width, 0, height, pixelFormat,
                    flags) != 0 &&
      tjGetErrorCode(tj.handle) != TJERR_WARNING) {
    // Warnings (stray bytes between markers, a damaged restart interval) still give a whole
    // picture; anything else leaves none.
    why = "cannot decode: " + TjError(tj.handle);
    out = {};
    return false;
  }
  if (cmyk) {
    // Adobe's CMYK JPEGs (the only kind in practice) store inverted values: R = C' × K' / 255.
    for (size_t i = 0; i + 3 < level.pixels.size(); i += 4) {
      uint8_t* p = &level.pixels[i];
      const unsigned k = p[3];
      p[0] = static_cast<uint8_t>((p[0] * k + 127) / 255);
      p[1] = static_cast<uint8_t>((p[1] * k + 127) / 255);
      p[2] = static_cast<uint8_t>((p[2] * k + 127) / 255);
      p[3] = 255;
    }
  }
  return true;
}

}  // namespace gw::image::detail
