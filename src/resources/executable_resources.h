#pragma once
// The executable's own resources of type "DDS": 2 (a 512 × 512 picture, used mip-mapped by
// a background variant), 5 (the start-up picture) and 107 (the show). The show of a saver
// made by `glimwright-tool bundle` is appended to the executable behind a trailer
// (bundle_trailer.h) and takes the place of 107; without one, 107 is the show the program
// registered with SetEmbeddedShow (the saver's built-in demo), or there is none.
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"

namespace gw::res {

inline constexpr int64_t kStartupPictureId = 5;
inline constexpr int64_t kSecondPictureId = 2;
inline constexpr int64_t kShowId = 107;

// Registers the show built into the program, used as 107 when no show is appended. The
// bytes must outlive every use (static data); an empty span removes the registration.
void SetEmbeddedShow(std::span<const uint8_t> show);

// The bytes of "DDS" resource `id` of the executable; empty when there is none. The
// appended show is read from /proc/self/exe once, on first request, and kept.
std::span<const uint8_t> FindExecutableResource(int64_t id);

// The show (resource 107). kE_MediaNotFound ("Could not load required media.") when the
// executable carries none; a damaged appended show gives the same code with the reason,
// and is not replaced by the embedded show: the bundle the user made is what should play.
Error LoadShowResource(std::span<const uint8_t>* out);

}  // namespace gw::res
