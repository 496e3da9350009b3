/*
 * Turns a sine sample and a sway amplitude in degrees into the x-per-y shear of a leaning stem.
 */
#include "spritefx/sway.h"

#include <cmath>

namespace gw {

float SwaySkew(float s, float swayDegrees) {
  constexpr float kMaxLean = 80.0f;
  float lean = s * swayDegrees;
  if (!std::isfinite(lean)) return 0;
  if (lean > kMaxLean) lean = kMaxLean;
  if (lean < -kMaxLean) lean = -kMaxLean;
  // 180 - (lean + 90) is 90 - lean, and 1 / tan(90° - lean) equals tan(lean).
  const float angle = (180.0f - (lean + 90.0f)) * 2.0f * 3.1415927f / 360.0f;
  return 1.0f / std::tan(angle);
}

}  // namespace gw
