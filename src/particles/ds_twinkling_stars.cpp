/*
 * Stars painted by the airbrush that twinkle: every spot carries one PTwinkle process on its size,
 * set up when it is painted and again at each binding, and run on the object's own clock at each
 * update.
 */
#include "particles/ds_twinkling_stars.h"

#include "base/random.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "particles/particle_processes.h"

namespace {

// Replaces all of the spot's processes, so twinkling a spot twice never stacks two processes; the
// size it has now becomes the twinkle's base.
void Twinkle(Particle& spot) {
  spot.processes.clear();
  spot.Add<PTwinkle>(Particle::kSize, spot.Size());
}

}  // namespace

DS_TwinklingStars::DS_TwinklingStars(const DS_TwinklingStars& other)
    : DS_AirBrush(other), twinkleClock(other.twinkleClock) {}

DS_TwinklingStars::~DS_TwinklingStars() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_TwinklingStars::Clone() const {
  return std::make_unique<DS_TwinklingStars>(*this);
}

void DS_TwinklingStars::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveSet(ar, "twinkleClock", twinkleClock);
  SerializeAirBrushBlock(ar);
}

void DS_TwinklingStars::BindResources(DS_ParticlesObj& particlesObj) {
  DS_AirBrush::BindResources(particlesObj);
  for (Particle& spot : spots) Twinkle(spot);
}

void DS_TwinklingStars::Update(float objectTime, DS_ParticlesObj& /*particlesObj*/) {
  twinkleClock.Advance(objectTime);
  const float step = twinkleClock.Step();
  // The answers of RunProcesses are dropped, so no spot is ever removed here.
  for (Particle& spot : spots) spot.RunProcesses(step);
  FillSpots();
}

void DS_TwinklingStars::AddSpot(const D3DXVECTOR3& point, float spotScale) {
  // Past kMaxSpots a new point is ignored without a trace.
  if (spots.size() >= kMaxSpots) return;
  Particle& spot = spots.emplace_back(point);
  spot.Size() = spotScale;
  spot.Alpha() = 0.5f + 0.5f * static_cast<float>(gw::rand()) / static_cast<float>(gw::kRandMax);
  Twinkle(spot);
  FillSpots();
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_TwinklingStars)
