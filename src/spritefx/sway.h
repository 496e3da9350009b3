#pragma once
// The skew of a swaying blade or stem: the tangent of the lean angle s x sway degrees,
// s = sin(...) in -1 ... 1. The lean is held within +-80 degrees and a sway that is not a
// number leans nothing, so a stored value can never make a stem infinitely long.
namespace gw {

// 1 / tan((180 - (s x sway + 90)) x 2 pi / 360), i.e. tan(s x sway degrees).
float SwaySkew(float s, float swayDegrees);

}  // namespace gw
