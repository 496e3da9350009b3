#pragma once
// The per-format decoders behind DecodePicture. Each fills `out` with level 0 (a DDS also with
// the levels it carries when `keepMips` is set) or returns false with `why` saying what is
// wrong, in words a person can act on. Each checks the size limits of decode.h before it
// allocates, and every size against the bytes present before it reads.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace gw::image::detail {

bool DecodeJpeg(std::span<const uint8_t> bytes, Image& out, std::string& why);
bool DecodePng(std::span<const uint8_t> bytes, Image& out, std::string& why);
bool DecodeBmp(std::span<const uint8_t> bytes, Image& out, std::string& why);
bool DecodeTga(std::span<const uint8_t> bytes, Image& out, std::string& why);
bool DecodeDds(std::span<const uint8_t> bytes, bool keepMips, Image& out, std::string& why);

// Shared checks: "W × H" is non-zero and within kMaxPictureSide on both sides.
bool CheckDimensions(uint64_t width, uint64_t height, std::string& why);
// True once the caller of the DecodePicture running on this thread asked it to stop; a
// decoder then sets `why` to kStoppedWhy and returns false.
bool Cancelled();
inline constexpr const char* kStoppedWhy = "decoding was stopped";
// Thrown where a decoder cannot return (allocating), caught by DecodePicture.
struct DecodeStopped {};
// `pixels` made `size` zero bytes, in steps between which a stop ends it (DecodeStopped).
void ZeroFilled(std::vector<uint8_t>& pixels, size_t size);
// Allocates level 0 (zero-filled) of `out` with `format`.
MipLevel& AllocateLevel0(Image& out, PixelFormat format, uint32_t width, uint32_t height);

}  // namespace gw::image::detail
