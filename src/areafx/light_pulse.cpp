/*
 * Maps a speed position to pulse levels; the sine pulse repeats every 2π / 0.2 ≈ 31.4 units of
 * position.
 */
#include "areafx/light_pulse.h"

#include <cmath>

#include "params/value_noise.h"

namespace gw::areafx {

float SinePulse(float position) { return (std::sin(0.2f * position) + 1.0f) * 0.5f; }

float BlinkPulse(float position) { return SinePulse(position) > 0.5f ? 1.0f : 0.0f; }

float FlickerPulse(float position) { return (FractalNoise(10.0f * position, 75.0f, 0.5f, 2) + 1.0f) * 0.5f; }

}  // namespace gw::areafx
