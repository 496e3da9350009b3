#include "particles/particle_texture_set.h"

namespace gw {

namespace {

// Whether the current frame has run out at t (and the switch time then moves to t).
bool FrameDue(ParticleTextureSet& s, float t) {
  if (t - s.switchTime < 0) s.switchTime = t;
  if (!s.set || s.set->frameDurations.empty()) return false;
  const auto& durations = s.set->frameDurations;
  if (s.current >= durations.size()) s.current = 0;
  if (!(durations[s.current] < t - s.switchTime)) return false;
  s.switchTime = t;
  return true;
}

}  // namespace

void ParticleTextureSet::AdvanceFrame(float t) {
  if (FrameDue(*this, t)) current = (current + 1) % set->frameDurations.size();
}

void ParticleTextureSet::AdvanceFrameBack(float t) {
  if (FrameDue(*this, t)) current = current == 0 ? set->frameDurations.size() - 1 : current - 1;
}

}  // namespace gw
