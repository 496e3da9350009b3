/*
 * Sniffs a picture's format from its leading bytes, runs the matching per-format decoder and turns
 * its outcome into a DecodeResult carrying a message that names the format. Limits reach the
 * decoders through thread-local state that AllowanceScope sets for one Decode call:
 * CheckDimensions, which decoders call with the header size before allocating, reads the pixel
 * allowance, and Cancelled reads the stop flag. ReadPictureHeader runs the same path in
 * header-only mode, where CheckDimensions records the accepted size and then fails on purpose, so
 * the decoder stops before any pixel storage exists. ZeroFilled allocates pixels in steps and
 * throws DecodeStopped on a stop, which Decode catches.
 */
#include "platform/image/decode.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "base/stop_request.h"
#include "platform/image/decoders.h"

namespace gw::image {

// Returns a string literal, so the pointer stays valid; a value outside the enum falls through to
// "unknown".
const char* PictureFormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::kJpeg: return "JPEG";
    case PictureFormat::kPng: return "PNG";
    case PictureFormat::kBmp: return "BMP";
    case PictureFormat::kTga: return "TGA";
    case PictureFormat::kDds: return "DDS";
    case PictureFormat::kUnknown: break;
  }
  return "unknown";
}

namespace {

// The pixel allowance of the DecodePicture running on this thread (0: none), read by
// CheckDimensions, which every decoder calls from the header before it allocates.
thread_local uint64_t tMaxPixels = 0;
// The stop flag of that DecodePicture (null: none).
thread_local const std::atomic<bool>* tCancel = nullptr;
// Set while ReadPictureHeader runs: CheckDimensions records an accepted size and stops the
// decoder there (with kHeaderRead as its reason).
thread_local bool tHeaderOnly = false;
// Both stay 0 unless CheckDimensions accepted a size in header-only mode; ReadPictureHeader treats
// two non-zero values as a read header.
thread_local uint32_t tHeaderWidth = 0, tHeaderHeight = 0;
constexpr const char* kHeaderRead = "header read";

// Sets the thread-locals for one Decode call, and its destructor resets them on every exit,
// including early returns and caught exceptions, so a later decode on this thread inherits no
// limit or stop flag.
struct AllowanceScope {
  AllowanceScope(uint64_t maxPixels, const std::atomic<bool>* cancel, bool headerOnly) {
    tMaxPixels = maxPixels;
    tCancel = cancel;
    tHeaderOnly = headerOnly;
  }
  ~AllowanceScope() {
    tMaxPixels = 0;
    tCancel = nullptr;
    tHeaderOnly = false;
  }
};

// The length test comes first, so memcmp never reads past the span.
bool StartsWith(std::span<const uint8_t> bytes, const char* magic, size_t length) {
  return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

// TGA has no signature: accept a header whose fixed fields hold values the format allows.
bool LooksLikeTga(std::span<const uint8_t> b) {
  // The fixed TGA header is 18 bytes; anything shorter cannot be checked.
  if (b.size() < 18) return false;
  const uint8_t colorMapType = b[1], imageType = b[2], depth = b[16], descriptor = b[17];
  // Little-endian 16-bit fields: for example bytes 0x00 0x02 give 512.
  const uint16_t width = static_cast<uint16_t>(b[12] | (b[13] << 8));
  const uint16_t height = static_cast<uint16_t>(b[14] | (b[15] << 8));
  if (colorMapType > 1 || width == 0 || height == 0) return false;
  if ((descriptor & 0xC0) != 0) return false;  // interleaving bits: never used, must be 0
  switch (imageType) {
    case 1: case 9:  // colour-mapped
      return colorMapType == 1 && (depth == 8 || depth == 16);
    case 2: case 10:  // true colour
      return depth == 15 || depth == 16 || depth == 24 || depth == 32;
    case 3: case 11:  // grey
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

}  // namespace

PictureFormat SniffPicture(std::span<const uint8_t> bytes) {
  // Real signatures are tested before the TGA guess, so a file with a signature is never taken as
  // TGA even if its bytes also fit the TGA rules.
  if (StartsWith(bytes, "DDS ", 4)) return PictureFormat::kDds;
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) return PictureFormat::kPng;
  if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) return PictureFormat::kJpeg;
  if (StartsWith(bytes, "BM", 2)) return PictureFormat::kBmp;
  if (LooksLikeTga(bytes)) return PictureFormat::kTga;
  return PictureFormat::kUnknown;
}

namespace {

DecodeResult Decode(std::span<const uint8_t> bytes, const DecodeOptions& options, bool headerOnly) {
  DecodeResult result;
  result.format = SniffPicture(bytes);
  std::string why;
  bool ok = false;
  // The scope must exist before the check below, so Cancelled sees this call's stop flag.
  AllowanceScope allowance(options.maxPixels, options.cancel, headerOnly);
  // A stop already requested ends the call before any decoder runs; the sniffed format is still
  // reported.
  if (detail::Cancelled()) {
    result.error = {kE_MediaNotFound, std::string(PictureFormatName(result.format)) + " picture: " + detail::kStoppedWhy};
    return result;
  }
  try {
    switch (result.format) {
      case PictureFormat::kJpeg: ok = detail::DecodeJpeg(bytes, result.image, why); break;
      case PictureFormat::kPng: ok = detail::DecodePng(bytes, result.image, why); break;
      case PictureFormat::kBmp: ok = detail::DecodeBmp(bytes, result.image, why); break;
      case PictureFormat::kTga: ok = detail::DecodeTga(bytes, result.image, why); break;
      case PictureFormat::kDds:
        // Only a full chain keeps the levels the DDS carries.
        ok = detail::DecodeDds(bytes, options.mips == MipMode::kFullChain, result.image, why);
        break;
      case PictureFormat::kUnknown:
        why = bytes.empty() ? "the picture is empty (0 bytes)"
                            : "not a picture in a known format (JPEG, PNG, BMP, TGA or DDS)";
        break;
    }
    // GenerateMips appends from the last existing level, so a DDS's own levels are kept and only
    // the missing ones are made.
    if (ok && options.mips == MipMode::kFullChain) GenerateMips(result.image);
  } catch (const detail::DecodeStopped&) {
    result.image = {};
    result.error = {kE_MediaNotFound, std::string(PictureFormatName(result.format)) + " picture: " + detail::kStoppedWhy};
    return result;
  } catch (const std::bad_alloc&) {
    result.image = {};
    result.error = {kE_OUTOFMEMORY, std::string("out of memory decoding a ") +
                                        PictureFormatName(result.format) + " picture"};
    return result;
  }
  // In header-only mode an accepted size also arrives here as a failure with why "header read";
  // ReadPictureHeader ignores this error when the size was recorded.
  if (!ok) {
    result.image = {};
    result.error = {kE_MediaNotFound,
                    result.format == PictureFormat::kUnknown
                        ? "cannot decode picture: " + why
                        : std::string(PictureFormatName(result.format)) + " picture: " + why};
    return result;
  }
  // Trims to level 0, dropping any further levels a DDS decoder added.
  if (options.mips == MipMode::kOneLevel) result.image.levels.resize(1);
  result.ok = true;
  return result;
}

}  // namespace

DecodeResult DecodePicture(std::span<const uint8_t> bytes, const DecodeOptions& options) {
  return Decode(bytes, options, false);
}

PictureHeader ReadPictureHeader(std::span<const uint8_t> bytes, const DecodeOptions& options) {
  PictureHeader header;
  tHeaderWidth = tHeaderHeight = 0;
  DecodeResult probe = Decode(bytes, options, true);
  header.format = probe.format;
  // The recorded size is tested first because the probe itself fails whenever the size check
  // succeeded.
  if (tHeaderWidth != 0 && tHeaderHeight != 0) {
    header.ok = true;
    header.width = tHeaderWidth;
    header.height = tHeaderHeight;
  } else if (probe.ok) {
    // A decoder that never reached the size check cannot happen; report the decoded size.
    header.ok = true;
    header.width = probe.image.width();
    header.height = probe.image.height();
  } else {
    header.error = probe.error;
  }
  tHeaderWidth = tHeaderHeight = 0;
  return header;
}

namespace detail {

// Checks run in this order so that a header-only probe reports the same error as a real decode;
// for example 10000 × 10 fails the side limit before the allowance is looked at.
bool CheckDimensions(uint64_t width, uint64_t height, std::string& why) {
  if (width == 0 || height == 0) {
    why = "size " + std::to_string(width) + " x " + std::to_string(height) + " has no pixels";
    return false;
  }
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    why = "size " + std::to_string(width) + " x " + std::to_string(height) +
          " is over the limit of " + std::to_string(kMaxPictureSide) + " pixels a side";
    return false;
  }
  // Both sides are at most 8192 here, so the product cannot overflow; with maxPixels 1000000, 1024
  // × 1024 (1048576) is refused.
  if (tMaxPixels != 0 && width * height > tMaxPixels) {
    why = "size " + std::to_string(width) + " x " + std::to_string(height) + " is more than the " +
          std::to_string(tMaxPixels) + " pixels left for pictures";
    return false;
  }
  if (tHeaderOnly) {
    // The casts cannot truncate, since both sides passed the side limit.
    tHeaderWidth = static_cast<uint32_t>(width);
    tHeaderHeight = static_cast<uint32_t>(height);
    why = kHeaderRead;
    return false;
  }
  return true;
}

// The saver's own stop request counts too (and on the main thread keeps its window answering
// during a long decode).
bool Cancelled() { return (tCancel != nullptr && tCancel->load(std::memory_order_relaxed)) || CheckStop(); }

// Replaces all existing levels with one; size_t{width} keeps the byte count from overflowing 32
// bits (8192 × 8192 × 4 is 256 MiB). If ZeroFilled throws, Decode clears the image.
MipLevel& AllocateLevel0(Image& out, PixelFormat format, uint32_t width, uint32_t height) {
  out.format = format;
  out.levels.assign(1, MipLevel{});
  MipLevel& level = out.levels[0];
  level.width = width;
  level.height = height;
  ZeroFilled(level.pixels, size_t{width} * height * BytesPerPixel(format));
  return level;
}

void ZeroFilled(std::vector<uint8_t>& pixels, size_t size) {
  // Touching hundreds of megabytes takes a while: filled in steps, looking at the stop flag.
  constexpr size_t kStep = size_t{4} << 20;
  // Reserving the whole size first makes a bad_alloc happen at once, and later resizes stay within
  // that capacity.
  pixels.clear();
  pixels.reserve(size);
  while (pixels.size() < size) {
    // The first step skips the check, since Decode looked at the flag on entry; 64 MiB fills in 16
    // steps of 4 MiB with 15 checks.
    if (pixels.size() > 0 && Cancelled()) throw DecodeStopped{};
    pixels.resize(std::min(size, pixels.size() + kStep));
  }
}

}  // namespace detail

}  // namespace gw::image
