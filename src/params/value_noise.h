#pragma once
// Fractal value noise shared by area effects and particles: an integer hash noise,
// cosine-interpolated between integers, summed over octaves.
#include <cstdint>

namespace gw {

// Hash noise of an integer, -1 ... 1 (32-bit wrap-around arithmetic). IntNoise(0) ~ -0.2818.
float IntNoise(int32_t n);

// IntNoise at trunc(x) and trunc(x) + 1, blended with the weight (1 - cos(frac x * pi)) / 2.
float SmoothNoise(float x);

// Sum over k = 0 ... octaves - 1 of p^k x SmoothNoise(2^k x a / b). At most kMaxOctaves
// octaves are summed: beyond that 2^k x a leaves the integer range anyway.
constexpr int kMaxOctaves = 30;
float FractalNoise(float a, float b, float p, int octaves);

}  // namespace gw
