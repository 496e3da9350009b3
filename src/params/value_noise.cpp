#include "params/value_noise.h"

#include <cmath>

namespace gw {

namespace {

constexpr double kPiD = 3.14159265358979323846;

// trunc(x) as a 32-bit integer; values outside the range saturate and NaN gives 0, where a
// bare conversion would be undefined.
int32_t TruncToInt(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(x);
}

}  // namespace

float IntNoise(int32_t n) {
  uint32_t m = static_cast<uint32_t>(n);
  m = m ^ (m << 13);
  const uint32_t h = (m * (m * m * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
  return static_cast<float>(1.0 - static_cast<double>(h) / 1073741824.0);
}

float SmoothNoise(float x) {
  const int32_t i = TruncToInt(x);
  const double w = (1.0 - std::cos((static_cast<double>(x) - i) * kPiD)) / 2.0;
  // i + 1 wraps like the hash arithmetic does.
  const int32_t next = static_cast<int32_t>(static_cast<uint32_t>(i) + 1u);
  return static_cast<float>(IntNoise(i) * (1.0 - w) + IntNoise(next) * w);
}

float FractalNoise(float a, float b, float p, int octaves) {
  if (octaves > kMaxOctaves) octaves = kMaxOctaves;
  double sum = 0.0;
  double amplitude = 1.0;
  double frequency = 1.0;
  for (int k = 0; k < octaves; ++k) {
    sum += amplitude * SmoothNoise(static_cast<float>(frequency * a / b));
    amplitude *= p;
    frequency *= 2.0;
  }
  return static_cast<float>(sum);
}

}  // namespace gw
