#pragma once
// A generator whose particles come from moving origins that are themselves born over time
// at `position` (firework shells, smoke puffs): each origin flies off in a direction drawn
// from a sector and lives for `originLife` seconds of the origin clock.
//
// It has no block of its own; the kinds read inside their own block (SerializeOriginFields):
//   uint32 originLife, originRate, originExtra, originDirection, originClock,
//   float32 x, y, z position, then the DS_TexParticleGenerator block.
#include <cstddef>
#include <memory>
#include <vector>

#include "params/media_sector.h"
#include "particles/ds_static_generator.h"
#include "particles/particle_origin.h"

class DS_ParticleOriginGenerator : public DS_StaticGenerator {
 public:
  // The most origins alive at once: births stop while the list is full.
  static constexpr size_t kMaxOrigins = 4096;

  ~DS_ParticleOriginGenerator() override;

  // The origin clock advances, then SpawnOrigins with its step; the particle lists are
  // not advanced here.
  void Update(float objectTime, DS_ParticlesObj& particlesObj) override;

  // 25: a new origin: countdown originLife, at `position`, velocity
  // originDirection.RandomDirection() x 100, the rest as the Origin defaults.
  virtual gw::Origin CreateOrigin();

  // Every origin counts down by `step` and runs its steps; one whose countdown fell below
  // zero is removed. Then the debt grows by `step` and, while 1 / (intensity x originRate)
  // is less than the debt, it is paid and an origin is born (intensity and interval taken
  // afresh for each).
  void SpawnOrigins(float step);

  UINTSclaleTo<float> originLife{0, 0.04f};  // seconds (25 = 1 s)
  MediaParamT<unsigned> originRate{0};       // origins per second
  MediaParamT<unsigned> originExtra{0};      // base size in pixels of what an origin shows
  MediaSector originDirection;               // sector of the origins' directions
  MediaSpeedParam originClock{50, 0.02f};    // the origins' clock (50 = real time)
  std::vector<gw::Origin> origins;
  float spawnDebt = 0;                       // scaled seconds not yet turned into origins

 protected:
  DS_ParticleOriginGenerator() = default;
  DS_ParticleOriginGenerator(const DS_ParticleOriginGenerator& other);

  void SerializeOriginFields(gw::Archive& ar);
};
