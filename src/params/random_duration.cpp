#include "params/random_duration.h"

#include <cstdint>

#include "base/random.h"

float RandomDuration::Pick() const {
  const int64_t lo = minimum.Value();
  const int64_t hi = maximum.Value();
  if (!random || hi < lo) return static_cast<float>(static_cast<double>(lo) * 0.01);
  // 64-bit range: the full unsigned span cannot wrap to a zero divisor.
  const int64_t span = hi - lo + 1;
  const int64_t r = gw::rand();
  return static_cast<float>(static_cast<double>(lo + r % span) * 0.01);
}
