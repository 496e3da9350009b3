#pragma once
// The process-wide random generator every effect shares. Values 0 ... 32767 from the LCG
// x = x * 214013 + 2531011, r = (x >> 16) & 0x7FFF. Effects that reseed it to replay a
// sequence rely on these exact values, so the C library's rand() is never used.
#include <cstdint>

namespace gw {

constexpr int kRandMax = 32767;

// The next value, 0 ... kRandMax.
int rand();
// Restarts the sequence; the state after srand(s) is s itself.
void srand(uint32_t seed);
// The current state, so a caller can save and restore the sequence.
uint32_t RandState();

// lo + r / 32767 * (hi - lo) as float32; both ends are possible.
float randf(float lo, float hi);

}  // namespace gw
