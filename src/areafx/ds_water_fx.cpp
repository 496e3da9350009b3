/*
 * Refracts the picture through a moving bump map by feeding the settings and the bump texture to
 * the effect as shader constants. ComputeFlow turns flowAngle into the flow_ vector whenever the
 * object is built or read. BindResources fetches the bump texture, UpdateEffect rotates the bump
 * transform with the speed position, and RenderEffect sends the constants and draws the picture
 * quad.
 */
#include "areafx/ds_water_fx.h"

#include <cmath>

#include "areafx/kind_defaults.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"

using gw::areafx::SetDefault;

DS_WaterFX::DS_WaterFX() {
  SetDefault(speed, 50, 0.02f);
  maskScale.Load(30);
  gw::areafx::SetModuleLink(effectFile, 90);
  // flow_ starts as (1, 0, 0, 0), which does not match the default angle of 40, so it is computed
  // here.
  ComputeFlow();
  // Ties ComputeFlow to flowAngle in this object's own control list.
  controls_.Add(&DS_WaterFX::ComputeFlow, &flowAngle);
}

DS_WaterFX::DS_WaterFX(const DS_WaterFX& other)
    : DS_FX_Constructor(other),
      refraction(other.refraction),
      bumpScale(other.bumpScale),
      secondWave(other.secondWave),
      firstWave(other.firstWave),
      flowAngle(other.flowAngle),
      shadows(other.shadows),
      lightHeight(other.lightHeight),
      waterColor(other.waterColor),
      bumpMap(other.bumpMap),
      bumpTransform_(other.bumpTransform_),
      bumpTexture_(other.bumpTexture_) {
  // controls_ is not copied but built for this object, so the flow is recomputed and the tie to
  // flowAngle is made again.
  ComputeFlow();
  controls_.Add(&DS_WaterFX::ComputeFlow, &flowAngle);
}

DS_WaterFX::~DS_WaterFX() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_WaterFX::Clone() const { return std::make_unique<DS_WaterFX>(*this); }

void DS_WaterFX::ComputeFlow() {
  const gw::Matrix r = gw::MatrixRotationZ(gw::DegToRad(static_cast<float>(flowAngle.Value())));
  flow_ = gw::Vec4Transform({1, 0, 0, 0}, r);
}

void DS_WaterFX::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveSet(ar, "refraction", refraction);
  gw::ArchiveSet(ar, "bumpScale", bumpScale);
  gw::ArchiveSet(ar, "secondWave", secondWave);
  gw::ArchiveSet(ar, "firstWave", firstWave);
  gw::ArchiveLoad(ar, "flowAngle", flowAngle);
  gw::ArchiveSet(ar, "shadows", shadows);
  gw::ArchiveSet(ar, "lightHeight", lightHeight);
  gw::ArchiveLoad(ar, "waterColor", waterColor);
  bumpMap.Serialize(ar, "bumpMap");
  SerializeFxBlock(ar);
  // After reading, flow_ is rebuilt from the angle just loaded.
  if (ar.IsReading()) ComputeFlow();
}

void DS_WaterFX::BindResources(const gw::PaintSurface* surface) {
  bumpTexture_ = gw::areafx::FirstFrame(bumpMap);
  DS_FX_Constructor::BindResources(surface);
}

void DS_WaterFX::UpdateEffect(float t) {
  DS_FX_Constructor::UpdateEffect(t);
  const float phi = 4.5f * speed.Position();
  const float s = bumpScale.Scaled();
  // A 2 × 2 rotation by phi scaled by s: at position 0 with s = 0.02 it is (0.02, 0, 0, 0.02).
  bumpTransform_ = {s * std::cos(phi), -s * std::sin(phi), s * std::sin(phi), s * std::cos(phi)};
}

std::array<float, 3> DS_WaterFX::P1(float a) { return {-(1 - a), -1, a - 1}; }

std::array<float, 3> DS_WaterFX::P2(float a) {
  const float k = 2 / a - 1;
  float l = (std::sqrt(k) + k) / (k - 1);
  // Example: a = 0.5 gives k = 3 and l = (1.732 + 3) / 2 ≈ 2.37. With a = 0, k is infinite; with a
  // >= 1, k <= 1 and sqrt may give NaN. The negated tests also fail on NaN, so each of these cases
  // falls back to 1.
  if (!(a > 0) || !(k > 1) || !std::isfinite(l)) l = 1;
  return {1, l, 1};
}

void DS_WaterFX::RenderEffect(DS_ABRender& renderContext) {
  const float a = refraction.Scaled();
  const auto p1 = P1(a), p2 = P2(a);
  const float fx = flow_.x, fy = flow_.y;
  const float d1 = firstWave.Scaled(), d2 = secondWave.Scaled();
  SetTexture("BumpMap", bumpTexture_);
  SetFloats("BampTrans", {bumpTransform_[0], bumpTransform_[1], bumpTransform_[2], bumpTransform_[3]});
  SetFloats("P1", {p1[0], p1[1], p1[2]});
  SetFloats("P2", {p2[0], p2[1], p2[2]});
  SetFloats("Time", {2 * speed.Position()});
  SetFloats("Direction1", {-fx * 0.5f / d1, -fy * 0.5f / d1});
  SetFloats("Direction2", {-fx * 0.5f * d2, -fy * 0.5f * d2});
  SetFloats("Shadows", {shadows.Scaled()});
  // The light vector is (1, 2, lightHeight) normalised: at lightHeight 0 it is about (0.447,
  // 0.894, 0).
  const gw::Vec3 half = gw::Vec3Normalize({1, 2, lightHeight.Scaled()});
  SetFloats("Vhalf", {half.x, half.y, half.z});
  const D3DXVECTOR3 color = waterColor.ToShader();
  SetFloats("Color", {color.x, color.y, color.z});
  DrawPictureEffect(renderContext);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_WaterFX)
