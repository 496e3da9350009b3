#pragma once
// Decoding pictures held in memory (JPEG, PNG, BMP, TGA, DDS) into a CPU image.
//
// The format is sniffed from the bytes, never taken from a file name. Every failure (an
// unknown format, a truncated or malformed file, a picture over the size limits) comes back
// as a gw::Error with code kE_MediaNotFound (the system's media error) and a message that
// names the format and the fault; running out of memory comes back as kE_OUTOFMEMORY.
// Decoding never throws and never aborts on bad input.
//
// Output formats: JPEG, PNG, BMP, TGA colour and DXT/RGB DDS give RGBA8; an 8-bit grey TGA
// or luminance DDS gives L8, an alpha-only DDS gives A8, a V8U8 bump-map DDS gives V8U8.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/error.h"
#include "platform/image/image.h"

namespace gw::image {

enum class PictureFormat : uint8_t { kUnknown, kJpeg, kPng, kBmp, kTga, kDds };

const char* PictureFormatName(PictureFormat format);

// Picks the format from the leading bytes (TGA, which has no signature, from a plausible
// header). Returns kUnknown when nothing fits.
PictureFormat SniffPicture(std::span<const uint8_t> bytes);

enum class MipMode : uint8_t {
  kOneLevel,   // only the picture itself (a DDS's own further levels are dropped)
  kFullChain,  // every level down to 1 × 1: a DDS's own levels are kept, the rest generated
};

// Limits enforced on every picture, far below what the decoders would accept.
constexpr uint32_t kMaxPictureSide = 8192;     // either side, in pixels
constexpr uint32_t kMaxProgressiveScans = 100;  // scans in one JPEG

struct DecodeOptions {
  MipMode mips = MipMode::kOneLevel;
  // Most pixels (width × height of the picture itself) the caller will take: a bigger
  // picture is refused from its header, before anything is allocated. Zero: no limit beyond
  // kMaxPictureSide.
  uint64_t maxPixels = 0;
  // Set from another thread to give up a decode under way: the decoders look at it between
  // rows (between blocks for compressed DDS) and the result is then an error
  // ("... decoding was stopped"). A JPEG is decoded in one library call and only stops
  // before or after it. Null: never stopped.
  const std::atomic<bool>* cancel = nullptr;
};

struct DecodeResult {
  Image image;    // valid when ok
  Error error;    // set when !ok
  bool ok = false;
  PictureFormat format = PictureFormat::kUnknown;  // the sniffed format (also on failure)

  explicit operator bool() const { return ok; }
};

DecodeResult DecodePicture(std::span<const uint8_t> bytes, const DecodeOptions& options = {});

// What a decode would find in the picture's header, without decoding it: the size of the
// picture itself, or the very error DecodePicture would give for anything wrong up to and
// including its size check (a picture over `options.maxPixels` included). Faults further into
// the file are found only by decoding. Cheap: nothing the size of the picture is allocated.
struct PictureHeader {
  bool ok = false;
  uint32_t width = 0;
  uint32_t height = 0;
  Error error;  // set when !ok
  PictureFormat format = PictureFormat::kUnknown;
};
PictureHeader ReadPictureHeader(std::span<const uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace gw::image
