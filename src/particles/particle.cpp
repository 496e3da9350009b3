/*
 * Copying, assignment and the per-frame process walk of particles, and the list update that drops
 * dead particles while keeping the survivors in order.
 */
#include "particles/particle.h"

Particle::Particle(const Particle& other)
    : position(other.position), previousPosition(other.previousPosition), property(other.property) {
  processes.reserve(other.processes.size());
  for (const auto& p : other.processes) processes.push_back(p->CloneProcess());
}

Particle& Particle::operator=(const Particle& other) {
  if (this != &other) {
    // Copy first, then move in: every process is cloned, never shared between two particles.
    Particle copy(other);
    *this = std::move(copy);
  }
  return *this;
}

bool Particle::RunProcesses(float step) {
  bool alive = true;
  // Apply is called before && reads alive, so a false answer does not skip the later processes.
  for (const auto& p : processes) alive = p->Apply(step, *this) && alive;
  return alive;
}

void UpdateParticleList(ParticleList& list, float step) {
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].RunProcesses(step)) continue;
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}
