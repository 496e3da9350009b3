/*
 * Turns the per-second rate into the whole number of things due since the last non-zero count,
 * converting with saturation instead of a bare cast.
 */
#include "params/per_second_counter.h"

#include <cmath>

int32_t PerSecondCounter::Count(float t) {
  const float amount = Scaled() * (t - lastCountTime_);
  int32_t count = 0;
  if (std::isnan(amount)) {
    count = 0;
  } else if (amount >= 2147483648.0f) {
    count = INT32_MAX;
  } else if (amount <= -2147483648.0f) {
    count = INT32_MIN;
  } else {
    count = static_cast<int32_t>(amount);
  }
  // A zero count keeps the old time so fractions add up: rate 3 with 0.2 s elapsed gives 0, and
  // later 0.4 s gives 1.
  if (count != 0) lastCountTime_ = t;
  return count;
}
