#include "params/media_speed_param.h"

#include <cmath>

void MediaSpeedParam::Advance(float t) {
  // A NaN would poison the position for good; skip that frame instead.
  if (std::isnan(t)) return;
  if (lastTime_ > t) lastTime_ = t;
  float dt = t - lastTime_;
  if (dt > kMaxStep) dt = kMaxStep;
  step_ = Scaled() * dt;
  position_ += step_;
  lastTime_ = t;
}
