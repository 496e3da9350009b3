#include "particles/p_brownian.h"

#include <cmath>

#include "base/random.h"

PBrownian::PBrownian(const WanderSettings* owner) : owner(owner) {
  const float vy = gw::randf(-100.0f, 100.0f);
  const float vx = gw::randf(-100.0f, 100.0f);
  velocity = {vx, vy, 0.0f};
  changeTimer = 1.0f + 4.0f * static_cast<float>(gw::rand()) / static_cast<float>(gw::kRandMax);
}

void PBrownian::Steer(const D3DXVECTOR3& target) {
  const float t = owner->steerTime;
  if (!(t > 0.0f) || !std::isfinite(t)) {
    // A zero steering time would divide by zero: turn at once instead.
    velocity = target;
    acceleration = {};
    steerTimer = 0.0f;
    return;
  }
  const float reciprocal = 1.0f / t;
  acceleration = (target - velocity) * reciprocal;
  steerTimer = t;
}

bool PBrownian::Apply(float s, Particle& p) {
  const WanderSettings& w = *owner;
  const D3DXVECTOR3& at = p.position;
  const bool isInside = w.left <= at.x && at.x <= w.right && w.top <= at.y && at.y <= w.bottom;
  if (!isInside) {
    const bool resting = acceleration.x == 0.0f && acceleration.y == 0.0f && acceleration.z == 0.0f;
    if (inside || resting) {
      const D3DXVECTOR3 d{(w.left + w.right) / 2 - at.x, (w.top + w.bottom) / 2 - at.y, 0.0f - at.z};
      Steer(gw::Vec3Normalize(d) * 100.0f);
    }
    inside = false;
  } else {
    inside = true;
  }
  changeTimer -= s;
  if (changeTimer < 0.0f) {
    changeTimer = gw::randf(0.5f * w.changePeriod, 1.5f * w.changePeriod);
    if (inside) {
      const float x = gw::randf(-100.0f, 100.0f);
      const float y = gw::randf(-100.0f, 100.0f);
      Steer({x, y, 0.0f});
    }
  }
  // The acceleration acts for what is left of the steering time, and the rest of the step
  // coasts at the velocity reached. Dropping it whenever a step is longer than the steering
  // time (slow frames: 30 per second against the default 0.02 s) would never let a
  // wanderer turn back, and it would leave its region for good.
  const float pushed = s < steerTimer ? s : steerTimer;
  const float push = pushed > 0.0f ? pushed : 0.0f;
  steerTimer -= s;
  const D3DXVECTOR3 displacement = velocity * s + acceleration * (push * (s - 0.5f * push));
  p.position = p.position + displacement * w.speedFactor;
  velocity = velocity + acceleration * push;
  if (steerTimer < 0.0f) {
    acceleration = {};
    steerTimer = 0.0f;
  }
  return true;
}
