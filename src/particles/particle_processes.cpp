/*
 * Runs the per-step particle processes: each Apply changes one particle over a step in seconds and
 * returns whether it lives on, and only the life and age processes can return false. Fade, twinkle
 * and kinetic keep their progress in their own fields, so each clone carries its own.
 */
#include "particles/particle_processes.h"

#include "base/random.h"

namespace {

// Null for an index outside 0..kPropertyCount-1, and each caller checks for null so a bad index
// changes nothing.
float* PropertyAt(Particle& p, int32_t index) {
  return index >= 0 && index < Particle::kPropertyCount ? &p.property[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

bool PLifeConst::Apply(float step, Particle& p) {
  p.Life() += rate * step;
  return p.Life() < 1.0f;
}

bool PAgeConst::Apply(float step, Particle& p) {
  p.Age() += step;
  return maxAge > p.Age();
}

bool PFade::Apply(float /*step*/, Particle& p) {
  if (remaining == 0.0f) return true;
  const float age = p.Age();
  if (start > age) return true;
  float* value = PropertyAt(p, index);
  if (end <= age) {
    if (value != nullptr) *value += remaining;
    remaining = 0.0f;
    return true;
  }
  // Applies the share of what remains that this age covers of the window still left: start 0, end
  // 2, total 1 and age 0.5 add 0.25, and start then moves to 0.5.
  const float f = (age - start) / (end - start) * remaining;
  if (value != nullptr) *value += f;
  remaining -= f;
  start = age;
  return true;
}

bool PSteady::Apply(float step, Particle& p) {
  const float life = p.Life();
  if (from < life && life < to) {
    if (float* value = PropertyAt(p, index)) *value += ratePerSecond * step;
  }
  return true;
}

bool PTwinkle::Apply(float step, Particle& p) {
  timer += step;
  if (timer <= interval) return true;
  float* value = PropertyAt(p, index);
  if (gw::rand() % 3 == 0) {
    const float bright = gw::randf(1.0f, 1.5f) * base;
    if (value != nullptr) *value = bright;
    interval = 0.2f;
  } else {
    if (value != nullptr) *value = base;
    interval = gw::randf(0.2f, 2.5f);
  }
  timer = 0.0f;
  return true;
}

bool PKinetic::Apply(float s, Particle& p) {
  p.position.x += velocity.x * s + 0.5f * acceleration.x * s * s;
  p.position.y += velocity.y * s + 0.5f * acceleration.y * s * s;
  p.position.z += velocity.z * s + 0.5f * acceleration.z * s * s;
  velocity.x += acceleration.x * s;
  velocity.y += acceleration.y * s;
  velocity.z += acceleration.z * s;
  return true;
}

bool PSpin::Apply(float step, Particle& p) {
  p.Angle() += angularSpeed * step;
  return true;
}
