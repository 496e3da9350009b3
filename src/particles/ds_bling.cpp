/*
 * Runs each spot's flash as a small process program: life climbs to 1 over the grow plus shrink
 * seconds while two steady processes raise and then lower the size. Update steps every program
 * with the flash clock, restarts spots whose program has ended, and writes each spot twice from
 * one quad, halo then flash. Binding and adding start spots at random points of their flash so
 * they stay out of step.
 */
#include "particles/ds_bling.h"

#include <algorithm>
#include <cmath>

#include "base/random.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "particles/ds_particles_obj.h"
#include "particles/particle_processes.h"

namespace {

// The halo is layer 0, the flash layer 1.
enum Layer : uint32_t { kHalo = 0, kFlash = 1, kLayerCount = 2 };

// A usable number of seconds: NaN and anything below `least` become `least`.
float AtLeast(float seconds, float least) { return seconds >= least ? seconds : least; }

}  // namespace

DS_Bling::DS_Bling(const DS_Bling& other)
    : DS_AirBrush(other),
      clock(other.clock),
      growTime(other.growTime),
      shrinkTime(other.shrinkTime),
      spinClock(other.spinClock),
      minimumSize(other.minimumSize) {}

DS_Bling::~DS_Bling() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_Bling::Clone() const { return std::make_unique<DS_Bling>(*this); }

void DS_Bling::Serialize(gw::Archive& ar, uint32_t version) {
  gw::ArchiveSet(ar, "clock", clock);
  gw::ArchiveSet(ar, "shrinkTime", shrinkTime);
  gw::ArchiveSet(ar, "growTime", growTime);
  // Version 1 streams lack spinClock and minimumSize, which keep their current values.
  if (version >= 2) {
    gw::ArchiveSet(ar, "spinClock", spinClock);
    gw::ArchiveSet(ar, "minimumSize", minimumSize);
  }
  SerializeAirBrushBlock(ar);
}

float DS_Bling::GrowSeconds() const { return AtLeast(growTime.Scaled(), kMinPhase); }
float DS_Bling::ShrinkSeconds() const { return AtLeast(shrinkTime.Scaled(), kMinPhase); }

void DS_Bling::StartFlash(Particle& spot) const {
  // Example: grow 0.4 s and shrink 0.6 s give T = 1: life rises 1 per second, size grows 2.5 per
  // second to exactly 1 at life 0.4, then falls about 1.667 per second to 0 at life 1.
  const float t1 = GrowSeconds(), t2 = ShrinkSeconds(), t = t1 + t2;
  spot.processes.clear();
  spot.Life() = 0.0f;
  spot.Size() = 0.0f;
  spot.Add<PLifeConst>(1.0f / t);
  spot.Add<PSteady>(Particle::kSize, 0.0f, t1 / t, 1.0f / t1);
  spot.Add<PSteady>(Particle::kSize, t1 / t, 1.0f, -1.0f / t2);
}

void DS_Bling::StartAtRandomPoint(Particle& spot) const {
  StartFlash(spot);
  const float t = GrowSeconds() + ShrinkSeconds();
  // rand() / kRandMax is at most 1, so step is at most 0.1 T and ten steps land anywhere in the
  // whole flash.
  const float step = 0.1f * t * static_cast<float>(gw::rand()) / static_cast<float>(gw::kRandMax);
  for (int i = 0; i < 10; ++i) spot.RunProcesses(step);
}

void DS_Bling::AddSpot(const D3DXVECTOR3& point) {
  if (spots.size() >= kMaxSpots) return;
  StartAtRandomPoint(spots.emplace_back(point));
  if (DS_ParticlesObj* obj = BoundObject()) Fill(*obj);
}

void DS_Bling::BindResources(DS_ParticlesObj& particlesObj) {
  // The texture binding directly, bypassing DS_AirBrush's single-layer fill.
  DS_TexParticleGenerator::BindResources(particlesObj);
  particlesObj.SetLayerCount(kLayerCount);
  // Every stored spot restarts, dropping whatever progress its flash had.
  for (Particle& spot : spots) StartAtRandomPoint(spot);
  Fill(particlesObj);
}

void DS_Bling::Update(float objectTime, DS_ParticlesObj& particlesObj) {
  clock.Advance(objectTime);
  spinClock.Advance(objectTime);
  const float step = clock.Step();
  for (Particle& spot : spots) {
    // A false return ends the flash; the restart resets life and size to 0.
    if (!spot.RunProcesses(step)) StartFlash(spot);
  }
  Fill(particlesObj);
}

void DS_Bling::Fill(DS_ParticlesObj& obj) {
  const auto count = static_cast<uint32_t>(spots.size());
  obj.ResizeLayer(kHalo, count);
  obj.ResizeLayer(kFlash, count);
  // On a failed lock both layers are unlocked, including one whose lock did succeed.
  if (!obj.LockLayer(kHalo) || !obj.LockLayer(kFlash)) {
    obj.UnlockLayer(kHalo);
    obj.UnlockLayer(kFlash);
    return;
  }
  const float k = Timeline().Intensity();
  const float floor = std::clamp(minimumSize.Scaled(), 0.0f, 1.0f);
  const float side = static_cast<float>(spotSize.Value());
  const float spin = spinClock.Position();
  // Each colour's alpha byte becomes 0 to 1, times timeline intensity.
  const float haloAlpha = static_cast<float>(color2.Alpha()) / 255.0f * k;
  const float flashAlpha = static_cast<float>(color.Alpha()) / 255.0f * k;
  for (uint32_t i = 0; i < count; ++i) {
    const Particle& spot = spots[i];
    // Each spot's own turn plus the spin shared by all.
    const gw::Matrix turn = gw::MatrixRotationZ(spot.property[9] + spin);
    const D3DXVECTOR3 u = gw::Vec3TransformCoord({1, 0, 0}, turn);
    const D3DXVECTOR3 v = gw::Vec3TransformCoord({0, 1, 0}, turn);
    // A flash may overshoot its end by a step: never smaller than nothing.
    const float grown = std::max(spot.Size(), 0.0f);
    // Example: floor 0.2, size 0.5, factor 1 and side 32 give (0.8 x 0.5 + 0.2) x 32 = 19.2.
    const float scale = spot.property[6] * ((1.0f - floor) * grown + floor) * side;
    ::ParticleQuad quad = gw::QuadAxes(spot.position, u, v, scale);
    // The same quad written twice, recoloured: halo in color2, flash in color, both times the
    // spot's opacity.
    quad.SetColor(gw::ParticleColor(color2.color.Value(), haloAlpha * spot.Alpha()));
    obj.WriteQuad(quad, kHalo, i);
    quad.SetColor(gw::ParticleColor(color.color.Value(), flashAlpha * spot.Alpha()));
    obj.WriteQuad(quad, kFlash, i);
  }
  obj.UnlockLayer(kHalo);
  obj.UnlockLayer(kFlash);
}

void DS_Bling::Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) {
  DrawLayers(renderContext, particlesObj, kFlash);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_Bling)
