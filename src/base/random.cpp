#include "base/random.h"

namespace gw {

namespace {
// The generator starts at 1, as an unseeded run does.
uint32_t g_state = 1;
}  // namespace

int rand() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

void srand(uint32_t seed) { g_state = seed; }

uint32_t RandState() { return g_state; }

float randf(float lo, float hi) {
  const float r = static_cast<float>(rand());
  return lo + r / static_cast<float>(kRandMax) * (hi - lo);
}

}  // namespace gw
