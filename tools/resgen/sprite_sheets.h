#pragma once
// The built-in sprite pictures, drawn procedurally with alpha:
//   BirdSheet()      8 wing-beat frames side by side, a dark bird in profile facing right
//   FishSheet()      8 frames of a goldfish facing right, its tail swishing
//   LanternFrames()  24 frames of a lantern flame flickering, one loop
//   GullFrames()     8 wing-beat frames of 160 x 112, a white gull in profile facing right
// and the encoding of an image sequence as the store reads it from a module resource.
#include <cstdint>
#include <vector>

#include "platform/image/image.h"

namespace resgen {

gw::image::MipLevel BirdSheet();
gw::image::MipLevel FishSheet();
std::vector<gw::image::MipLevel> LanternFrames();
std::vector<gw::image::MipLevel> GullFrames();

// uint32 n, n float32 durations, uint32 n, n resource links ("BUFFER" frames holding PNG
// bytes): an image sequence as a module resource.
std::vector<uint8_t> EncodeSequence(const std::vector<gw::image::MipLevel>& frames, float frameSeconds);

}  // namespace resgen
