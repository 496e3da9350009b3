/*
 * Animates aurora strips: three wave clocks advance each update and every spot is redrawn with
 * height, opacity and sideways sway taken from sine waves of its phase. Spots are shifted only
 * while their quad is written and then put back, so stored positions stay where they were painted.
 * The eleven wave settings precede the air-brush block in one fixed order for reading and writing.
 */
#include "particles/ds_aurora.h"

#include <cmath>

#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "particles/ds_particles_obj.h"

namespace {

// phase / period + clock, where a period of 0 (or an unusable one) drops the phase.
float WaveAngle(float phase, float period, float clock) {
  // Example: phase 120, period 60 and clock 0.5 give 2.5 radians; a NaN, infinite, zero or
  // negative period gives just the clock.
  return period > 0.0f && std::isfinite(period) ? phase / period + clock : clock;
}

}  // namespace

DS_Aurora::DS_Aurora(const DS_Aurora& other)
    : DS_AirBrush(other),
      waveClock1(other.waveClock1),
      waveClock2(other.waveClock2),
      waveClock3(other.waveClock3),
      period1(other.period1),
      period2(other.period2),
      period3(other.period3),
      amplitude1(other.amplitude1),
      amplitude2(other.amplitude2),
      amplitude3(other.amplitude3),
      heightFactor(other.heightFactor),
      angle(other.angle) {}

DS_Aurora::~DS_Aurora() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_Aurora::Clone() const { return std::make_unique<DS_Aurora>(*this); }

// The layout does not depend on the version.
void DS_Aurora::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveSet(ar, "waveClock1", waveClock1);
  gw::ArchiveSet(ar, "waveClock2", waveClock2);
  gw::ArchiveSet(ar, "waveClock3", waveClock3);
  gw::ArchiveSet(ar, "period1", period1);
  gw::ArchiveSet(ar, "period2", period2);
  gw::ArchiveSet(ar, "period3", period3);
  gw::ArchiveSet(ar, "amplitude1", amplitude1);
  gw::ArchiveSet(ar, "amplitude2", amplitude2);
  gw::ArchiveSet(ar, "amplitude3", amplitude3);
  gw::ArchiveSet(ar, "heightFactor", heightFactor);
  gw::ArchiveSet(ar, "angle", angle);
  SerializeAirBrushBlock(ar);
}

void DS_Aurora::BindResources(DS_ParticlesObj& particlesObj) {
  // Calls the texture generator's binding directly, skipping DS_AirBrush's, whose FillSpots would
  // write quads without the waves.
  DS_TexParticleGenerator::BindResources(particlesObj);
  particlesObj.SetLayerCount(1);
  Fill(particlesObj);
}

void DS_Aurora::Update(float objectTime, DS_ParticlesObj& particlesObj) {
  // The clocks advance before Fill so this frame uses their new positions.
  waveClock1.Advance(objectTime);
  waveClock2.Advance(objectTime);
  waveClock3.Advance(objectTime);
  Fill(particlesObj);
}

void DS_Aurora::AddSpot(const D3DXVECTOR3& point, float spotScale, float alpha, float turn, float phase) {
  if (spots.size() >= kMaxSpots) return;
  Particle& spot = spots.emplace_back(point);
  spot.Size() = spotScale;
  spot.Alpha() = alpha;
  spot.Angle() = turn;
  spot.Life() = phase;
  // Unbound spots are only stored; BindResources fills them later.
  if (DS_ParticlesObj* obj = BoundObject()) Fill(*obj);
}

void DS_Aurora::Fill(DS_ParticlesObj& obj) {
  const auto count = static_cast<uint32_t>(spots.size());
  obj.ResizeLayer(0, count);
  if (!obj.LockLayer(0)) return;
  // Timeline intensity scales every strip's opacity, fading the whole aurora together.
  const float k = Timeline().Intensity();
  const float turn = angle.Scaled() * gw::kPi / 180.0f;
  // Example: angle 90 gives d of about (0, 1, 0), a vertical sway.
  const D3DXVECTOR3 d{std::cos(turn), std::sin(turn), 0.0f};
  const float width = static_cast<float>(spotSize.Value());
  const float c1 = waveClock1.Position(), c2 = waveClock2.Position(), c3 = waveClock3.Position();
  const float p1 = period1.Scaled(), p2 = period2.Scaled(), p3 = period3.Scaled();
  const float a1 = amplitude1.Scaled(), a2 = amplitude2.Scaled(), a3 = amplitude3.Scaled();
  const float height = heightFactor.Scaled();
  for (uint32_t i = 0; i < count; ++i) {
    Particle& spot = spots[i];
    const float phase = spot.Life();
    const float w1 = std::sin(WaveAngle(phase, p1, c1)) * a1 + 1.0f;
    const float w2 = std::sin(WaveAngle(phase, p2, c2)) * a2 + 1.0f;
    // No +1 here: the third wave is a displacement in pixels, not a factor.
    const float w3 = std::sin(WaveAngle(phase, p3, c3)) * a3;
    const D3DXVECTOR3 home = spot.position;
    // Moved in place because RotatedParticleQuad takes its position from the spot itself.
    spot.position = home + d * w3;
    // Example: heightFactor 200, amplitude1 0.3 and a sine of 1 give a height of 200 x 1.3 = 260.
    RotatedParticleQuad(obj, color, spot, i, width, height * w1, w2 * k);
    spot.position = home;
  }
  obj.UnlockLayer(0);
}

void DS_Aurora::Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) {
  // Layer 0 is the only layer this kind fills.
  DrawLayers(renderContext, particlesObj, 0);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_Aurora)
