/*
 * Drives the bend effect. Serialize reads the three scaled values and the wobble switch ahead of
 * the central block. BindResources builds a region grid on the bound surface. Each frame,
 * UpdateEffect turns the speed clock into a bend angle. RenderEffect sends that angle, times the
 * timeline intensity, with the bend strength to the region draw, so it shows the angle from the
 * last update.
 */
#include "areafx/ds_bend_fx.h"

#include <cmath>

#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "params/value_noise.h"

DS_BendFX::DS_BendFX() {
  speed.SetScale(0.02f, 0.0f);
  speed.Load(0);
}

DS_BendFX::DS_BendFX(const DS_BendFX& other)
    : DS_CentralBased(other),
      bendA(other.bendA),
      bendB(other.bendB),
      bendStrength(other.bendStrength),
      wobble(other.wobble),
      angle_(other.angle_) {}

DS_BendFX::~DS_BendFX() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_BendFX::Clone() const { return std::make_unique<DS_BendFX>(*this); }

void DS_BendFX::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveSet(ar, "bendA", bendA);
  gw::ArchiveSet(ar, "bendB", bendB);
  gw::ArchiveSet(ar, "bendStrength", bendStrength);
  gw::ArchiveLoad(ar, "wobble", wobble);
  SerializeCentralBlock(ar);
}

void DS_BendFX::BindResources(const gw::PaintSurface* surface) {
  DS_CentralBased::BindResources(surface);
  MakeRegionGrid(2);
  BuildRegionMesh();
}

float DS_BendFX::BendAngle(float position, float a, float b, int wobble) {
  // Example: a = 0.2 and b = 0.1 swing from 0.15 + 0.05 = 0.2 at sin 1 to -0.15 + 0.05 = -0.1 at
  // sin -1.
  float e = std::sin(position) * (a + b) / 2 + (a - b) / 2;
  if (wobble == 1) e += e * std::sin(gw::FractalNoise(50.0f * position, 75.0f, 0.5f, 3));
  return e;
}

void DS_BendFX::UpdateEffect(float t) {
  DS_CentralBased::UpdateEffect(t);
  angle_ = BendAngle(speed.Position(), bendA.Scaled(), bendB.Scaled(), wobble.Value());
}

void DS_BendFX::RenderEffect(DS_ABRender& renderContext) {
  SetCenterParameter(renderContext);
  SetFloats("Angle", {Timeline().Intensity() * angle_});
  SetFloats("Bend", {bendStrength.Scaled()});
  DrawRegionEffect(renderContext);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_BendFX)
