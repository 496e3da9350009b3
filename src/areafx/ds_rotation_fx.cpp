/*
 * Turns the picture inside the mask about the centre. UpdateEffect stores the turn angle from the
 * speed clock. RenderEffect builds the rotation matrix from the stored turn, the squash and the
 * axis, and sends it with the negated normalised centre and the fade alpha before the picture
 * draw. The rotation therefore shows the state of the last update.
 */
#include "areafx/ds_rotation_fx.h"

#include <cmath>

#include "doc/register_classes.h"
#include "params/param_archive.h"

DS_RotationFX::DS_RotationFX() {
  speed.SetScale(0.005f, 0.0f);
  speed.Load(0);
  // fadeStyle 2 keeps the alpha at 1; only fadeStyle 1 fades with intensity.
  Timeline().fadeStyle.Load(2);
}

DS_RotationFX::DS_RotationFX(const DS_RotationFX& other)
    : DS_CentralBased(other), squash(other.squash), axisAngle(other.axisAngle), reverse(other.reverse),
      turn_(other.turn_) {}

DS_RotationFX::~DS_RotationFX() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_RotationFX::Clone() const { return std::make_unique<DS_RotationFX>(*this); }

void DS_RotationFX::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveSet(ar, "squash", squash);
  gw::ArchiveLoad(ar, "axisAngle", axisAngle);
  gw::ArchiveLoad(ar, "reverse", reverse);
  SerializeCentralBlock(ar);
}

void DS_RotationFX::UpdateEffect(float t) {
  DS_CentralBased::UpdateEffect(t);
  // The position is used directly as radians.
  turn_ = speed.Position() * (reverse.Value() != 0 ? -1.0f : 1.0f);
}

std::array<float, 4> DS_RotationFX::CoordTransform(float turn, float squash, unsigned axisDegrees) {
  // A zero, negative or non-finite squash falls back to 1, a plain circular turn.
  const float s = std::isfinite(squash) && squash > 0 ? squash : 1.0f;
  gw::Matrix t = gw::MatrixRotationZ(turn);
  t.m[0][1] *= s;
  t.m[1][0] /= s;
  const float axis = static_cast<float>(axisDegrees) * gw::kPi / 180.0f;
  // Turning by -axis, squashing and turning back puts the ellipse's axes at axisDegrees.
  const gw::Matrix m = gw::MatrixRotationZ(-axis) * t * gw::MatrixRotationZ(axis);
  return {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1]};
}

void DS_RotationFX::RenderEffect(DS_ABRender& renderContext) {
  const std::array<float, 4> m = CoordTransform(turn_, squash.Scaled(), axisAngle.Value());
  SetFloats("coord_transf", {m[0], m[1], m[2], m[3]});
  const gw::Vec2 size = ViewPictureSize(&renderContext);
  // The negated centre in normalised picture coordinates.
  SetFloats("offset", {-center.Value().x / size.x, -center.Value().y / size.y});
  const float alpha = Timeline().fadeStyle.Value() == 1 ? Timeline().Intensity() : 1.0f;
  SetFloats("mix_color", {1, 1, 1, alpha});
  DrawPictureEffect(renderContext);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_RotationFX)
