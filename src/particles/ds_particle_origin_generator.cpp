/*
 * Keeps a list of moving origins born at `position` and run on their own clock. Each Update
 * advances that clock and, with its step, counts down and moves every origin, drops the expired
 * ones, and turns the accumulated time into new origins at a rate scaled by the timeline's
 * intensity. Serialization stores the origin settings and the position, then the texture block.
 */
#include "particles/ds_particle_origin_generator.h"

#include <algorithm>

#include "params/param_archive.h"

DS_ParticleOriginGenerator::DS_ParticleOriginGenerator(const DS_ParticleOriginGenerator& other)
    : DS_StaticGenerator(other),
      originLife(other.originLife),
      originRate(other.originRate),
      originExtra(other.originExtra),
      originDirection(other.originDirection),
      originClock(other.originClock),
      origins(other.origins),
      spawnDebt(other.spawnDebt) {}

DS_ParticleOriginGenerator::~DS_ParticleOriginGenerator() = default;

void DS_ParticleOriginGenerator::Update(float objectTime, DS_ParticlesObj& /*particlesObj*/) {
  originClock.Advance(objectTime);
  SpawnOrigins(originClock.Step());
}

gw::Origin DS_ParticleOriginGenerator::CreateOrigin() {
  gw::Origin o;
  o.countdown = originLife.Scaled();
  o.velocity = originDirection.RandomDirection() * 100.0f;
  o.position = position.Value();
  return o;
}

void DS_ParticleOriginGenerator::SpawnOrigins(float step) {
  for (gw::Origin& o : origins) {
    o.countdown -= step;
    o.RunSteps(step);
  }
  // An origin whose countdown is exactly zero survives; it is dropped only once the countdown
  // falls below zero.
  std::erase_if(origins, [](const gw::Origin& o) { return o.countdown < 0.0f; });

  spawnDebt += step;
  for (;;) {
    const float k = Timeline().Intensity();
    // Example: intensity 1 and originRate 4 give an interval of 0.25, so a debt of 0.6 pays for
    // two origins and keeps 0.1. With a rate of 0, the interval is infinite and the loop ends at
    // once.
    const float interval = 1.0f / (k * static_cast<float>(originRate.Value()));
    if (!(interval < spawnDebt)) break;
    if (origins.size() >= kMaxOrigins) {
      // A full list: what is owed is forgiven, so no burst follows when room returns.
      spawnDebt = 0.0f;
      break;
    }
    spawnDebt -= interval;
    origins.push_back(CreateOrigin());
  }
}

void DS_ParticleOriginGenerator::SerializeOriginFields(gw::Archive& ar) {
  gw::ArchiveSet(ar, "originLife", originLife);
  gw::ArchiveLoad(ar, "originRate", originRate);
  gw::ArchiveLoad(ar, "originExtra", originExtra);
  // Only the base angle is stored; the spread keeps its value.
  gw::ArchiveLoad(ar, "originDirection", static_cast<MediaParamT<unsigned>&>(originDirection));
  gw::ArchiveSet(ar, "originClock", originClock);
  gw::ArchiveLoad(ar, "position", position);
  SerializeTexBlock(ar);
}
