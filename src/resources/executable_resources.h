#pragma once
// The executable's own resources of type "DDS": 2 (a 512 × 512 picture, used mip-mapped by
// a background variant), 5 (the start-up picture) and 107 (the show). The show of a saver
// made by `glimwright-tool bundle` is appended to the executable behind a trailer
// (bundle_trailer.h) and takes the place of 107; without one there is no 107.
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"

namespace gw::res {

inline constexpr int64_t kStartupPictureId = 5;
inline constexpr int64_t kSecondPictureId = 2;
inline constexpr int64_t kShowId = 107;

// The bytes of "DDS" resource `id` of the executable; empty when there is none. The
// appended show is read from /proc/self/exe once, on first request, and kept.
std::span<const uint8_t> FindExecutableResource(int64_t id);

// The show (resource 107). kE_MediaNotFound ("Could not load required media.") when the
// executable carries none; a damaged appended show gives the same code with the reason.
Error LoadShowResource(std::span<const uint8_t>* out);

}  // namespace gw::res
