#pragma once
// The built-in pictures of the glowing discharge, the explosion and the flowing sprites,
// drawn procedurally with alpha (colour stored unpremultiplied):
//   DischargeBolt(thick)  256 x 64: two crackling bolts, one in each half (v 0 ... 0.5 and
//                         0.5 ... 1), running along u; tapered caps in u 0 ... 0.195 and
//                         0.805 ... 1, the middle joining end to end; `thick` adds forks
//   DischargeHalo()       256 x 64: a soft band along the middle of each half, its ends
//                         rounded off in the caps
//   ExplosionGradient()   256 x 16: the colour of fire by heat along u, from transparent
//                         embers through red, orange and yellow to white
//   ExplosionNoise()      256 x 256: tileable turbulent noise (grey)
//   Raindrop()            16 x 128: a thin streak, brightest at its leading (lower) end
//   FlowLeaf()            128 x 64: a small autumn leaf pointing right (along u)
#include "platform/image/image.h"

namespace resgen {

gw::image::MipLevel DischargeBolt(bool thick);
gw::image::MipLevel DischargeHalo();
gw::image::MipLevel ExplosionGradient();
gw::image::MipLevel ExplosionNoise();
gw::image::MipLevel Raindrop();
gw::image::MipLevel FlowLeaf();

}  // namespace resgen
