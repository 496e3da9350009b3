/*
 * Gives DS_Firework the simple firework's shell and spark setup. DS_Firework calls LaunchShell to
 * add shells at the origin position and InitParticle for each spark emitted along them; this
 * kind's stream block holds only the firework fields.
 */
#include "particles/ds_firework_simple.h"

#include <algorithm>

#include "base/random.h"
#include "doc/register_classes.h"
#include "particles/particle_processes.h"
#include "particles/particle_random.h"

DS_FireworkSimple::DS_FireworkSimple() = default;

DS_FireworkSimple::DS_FireworkSimple(const DS_FireworkSimple& other) = default;

DS_FireworkSimple::~DS_FireworkSimple() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_FireworkSimple::Clone() const {
  return std::make_unique<DS_FireworkSimple>(*this);
}

void DS_FireworkSimple::Serialize(gw::Archive& ar, uint32_t /*version*/) { SerializeFireworkFields(ar); }

void DS_FireworkSimple::LaunchShell(float life) {
  Particle& shell = emitters.emplace_back(position.Value());
  shell.Life() = 0.0f;
  shell.Size() = 1.0f;
  // The life rate is 1 / life, with life floored at kShortestLife: a life of 0.5 gives 2 per
  // second, and a life of 0 gives 100.
  shell.Add<PLifeConst>(1.0f / std::max(life, kShortestLife));
  shell.Add<PKinetic>(RandomSpatialDirection(shellSpeed.Scaled()), D3DXVECTOR3{});
}

void DS_FireworkSimple::InitParticle(Particle& spark, const Particle& /*emitter*/) {
  // A spark's alpha starts at the timeline intensity and falls by 1 per lifetime, while its size
  // grows by size.Scaled() over the same span. A lifetime of 0.8 s gives a life rate of 1.25 and
  // an alpha rate of -1.25 per second.
  const float life = std::max(lifetime.Scaled(), kShortestLife);
  spark.Alpha() = Timeline().Intensity();
  spark.Add<PLifeConst>(1.0f / life);
  spark.Add<PSteady>(Particle::kAlpha, 0.0f, 1.0f, -1.0f / life);
  spark.Add<PSteady>(Particle::kSize, 0.0f, 1.0f, size.Scaled() / life);
  spark.Add<PKinetic>(RandomSpatialDirection(gw::randf(0, 1) * speed.Scaled()), D3DXVECTOR3{});
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_FireworkSimple)
