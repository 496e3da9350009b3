#pragma once
// The pulse shapes of the light effects, as functions of the speed position.
namespace gw::areafx {

// (sin(0.2 p) + 1) / 2: a slow, smooth pulse in [0, 1].
float SinePulse(float position);
// 1 while the sine pulse is strictly above one half, else 0: light switching on and off.
float BlinkPulse(float position);
// (N(10 p, 75, 0.5, 2) + 1) / 2 with the fractal value noise N: a flicker.
float FlickerPulse(float position);

}  // namespace gw::areafx
