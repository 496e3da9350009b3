/*
 * Runs the shared part of every particle effect. Update advances the object's own clock and runs
 * the emitter and particle processes with its step. EmitAlongEmitters spreads new particles along
 * each emitter's path since the last emitting pass and sets each one up through InitParticle. The
 * serializer reads or writes the emitter positions and the common settings, then the base object
 * block. Emission resets every emitter's previous position, so each emitting call covers only the
 * movement since the one before.
 */
#include "particles/ds_particle_generator.h"

#include <algorithm>

#include "base/error.h"
#include "base/random.h"
#include "doc/archive.h"
#include "objects/base_block.h"
#include "params/param_archive.h"
#include "params/random_vectors.h"
#include "particles/ds_particles_obj.h"
#include "particles/particle_processes.h"

namespace {

// Byte size of one stored emitter (three float32 coordinates), given to BeginList as the size of
// each item.
constexpr size_t kEmitterBytes = 12;

}  // namespace

DS_ParticleGenerator::DS_ParticleGenerator(const DS_ParticleGenerator& other)
    : DS_ABObj_Constructor(other),
      lifetime(other.lifetime),
      rate(other.rate),
      size(other.size),
      speed(other.speed),
      emitting(other.emitting),
      timeSpeed(other.timeSpeed),
      emitters(other.emitters),
      particles(other.particles) {}

DS_ParticleGenerator::~DS_ParticleGenerator() = default;

std::shared_ptr<DS_ABObj> DS_ParticleGenerator::CreateRuntimeObject() const {
  return DS_ABObj::Create<DS_ParticlesObj>(*this);
}

// Emitters run before particles, both with the same step; no particles are born here, since the
// kinds call EmitAlongEmitters themselves.
void DS_ParticleGenerator::Update(float objectTime, DS_ParticlesObj& /*particlesObj*/) {
  timeSpeed.Advance(objectTime);
  const float step = timeSpeed.Step();
  UpdateParticleList(emitters, step);
  UpdateParticleList(particles, step);
}

void DS_ParticleGenerator::InitParticle(Particle& p, const Particle& emitter) {
  p.Alpha() = emitter.Alpha();
  // One value serves as both the age limit and the end of the fade, so the fade spans the
  // particle's whole life.
  const float life = lifetime.Scaled();
  p.Add<PAgeConst>(life);
  p.Add<PFade>(Particle::kAlpha, 0.0f, life, -1.0f);
  // The length is uniform between 0 and speed, so speed is the largest initial speed a particle
  // can get.
  const float length = gw::randf(0.0f, 1.0f) * speed.Scaled();
  p.Add<PKinetic>(RandomSpatialDirection(length), D3DXVECTOR3{});
}

void DS_ParticleGenerator::EmitAlongEmitters(float time) {
  const int32_t count = rate.Count(time);
  // An early return leaves the previous positions untouched, so the next pass that emits spreads
  // its particles over the whole path since the last emitting pass.
  if (emitting.Value() == 0 || count <= 0) return;
  // More than a full list cannot be kept; the rest would only be dropped.
  const auto perEmitter = static_cast<uint32_t>(std::min<int64_t>(count, kMaxParticles));
  for (Particle& emitter : emitters) {
    const D3DXVECTOR3 from = emitter.previousPosition;
    const D3DXVECTOR3 d = emitter.position - from;
    // The list limit is checked for each particle, so once it fills, the rest of this emitter and
    // all later emitters get none.
    for (uint32_t i = 1; i <= perEmitter && particles.size() < kMaxParticles; ++i) {
      // Example: perEmitter 3 gives f = 1/4, 2/4 and 3/4, so neither the previous nor the current
      // position gets a particle.
      const float f = static_cast<float>(i) / static_cast<float>(perEmitter + 1);
      Particle& born = particles.emplace_back(from + d * f);
      InitParticle(born, emitter);
    }
  }
  for (Particle& emitter : emitters) emitter.previousPosition = emitter.position;
}

void DS_ParticleGenerator::SerializeGeneratorBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "particleGenerator", u"DS_ParticleGenerator", kGeneratorBlockVersion,
                [this, &ar](uint32_t version) { SerializeGeneratorFields(ar, version); });
}

void DS_ParticleGenerator::SerializeGeneratorFields(gw::Archive& ar, uint32_t version) {
  if (version >= 2) {
    uint32_t count = static_cast<uint32_t>(emitters.size());
    if (ar.BeginList("emitters", count, kEmitterBytes)) {
      if (ar.IsReading()) {
        // The count is checked before the list is cleared, so a refused stream leaves the current
        // emitters as they were.
        if (count > kMaxParticles) {
          throw gw::HResultException(gw::kE_MediaNotFound, "DS_ParticleGenerator: too many emitters");
        }
        emitters.clear();
        for (uint32_t i = 0; i < count; ++i) {
          D3DXVECTOR3 at{};
          gw::ArchiveValue(ar, nullptr, at);
          // Read emitters start from (0, 0, 0), not from where they stand.
          Particle& e = emitters.emplace_back(at);
          e.previousPosition = {};
        }
      } else {
        for (Particle& e : emitters) gw::ArchiveValue(ar, nullptr, e.position);
      }
    }
    ar.EndList();
  }
  if (version >= 3) {
    gw::ArchiveSet(ar, "lifetime", lifetime);
    gw::ArchiveSet(ar, "rate", rate);
    gw::ArchiveSet(ar, "size", size);
    gw::ArchiveSet(ar, "speed", speed);
    gw::ArchiveLoad(ar, "emitting", emitting);
  } else if (ar.IsReading()) {
    lifetime.Set(20, nullptr);
    rate.Set(30, nullptr);
    size.Set(0, nullptr);
    speed.Set(0, nullptr);
    emitting.Load(0);
  }
  SerializeObjectBlock(ar);
}
