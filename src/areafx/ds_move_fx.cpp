/*
 * Moves the painted part of the picture back and forth along the effect's direction. UpdateEffect
 * computes the shift from the speed clock, the two amounts and the timeline intensity and stores
 * it. RenderEffect only sends that stored shift, so it shows the shift of the last update.
 * Serialize reads version-1 blocks, which have no back amount, by copying the forward amount.
 */
#include "areafx/ds_move_fx.h"

#include <cmath>

#include "areafx/kind_defaults.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "params/value_noise.h"

DS_MoveFX::DS_MoveFX() {
  gw::areafx::SetDefault(speed, 50, 0.02f);
  gw::areafx::SetDefault(amount, 50, 0.0002f);
  gw::areafx::SetModuleLink(effectFile, 91);
}

DS_MoveFX::DS_MoveFX(const DS_MoveFX& other)
    : DS_DirectionBased(other), waveStyle(other.waveStyle), backAmount(other.backAmount), shift_(other.shift_) {}

DS_MoveFX::~DS_MoveFX() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_MoveFX::Clone() const { return std::make_unique<DS_MoveFX>(*this); }

void DS_MoveFX::Serialize(gw::Archive& ar, uint32_t version) {
  gw::ArchiveLoad(ar, "waveStyle", waveStyle);
  // backAmount is in the stream only from version 2, ahead of the direction block.
  if (version >= 2) gw::ArchiveSet(ar, "backAmount", backAmount);
  SerializeDirectionBlock(ar);
  // The copy runs after the direction block because that block loads amount, including its scale
  // and offset.
  if (ar.IsReading() && version < 2) {
    // The older layout swung symmetrically: the back swing is the forward one.
    backAmount.SetScale(amount.Scale(), amount.Offset());
    backAmount.Load(amount.Value());
  }
}

void DS_MoveFX::UpdateEffect(float t) {
  DS_DirectionBased::UpdateEffect(t);
  const float a = amount.Scaled(), b = backAmount.Scaled();
  const float p = speed.Position();
  // waveStyle 1 uses fractal noise of 50 x position; any other value uses sin(position).
  const float c = waveStyle.Value() == 1 ? gw::FractalNoise(50.0f * p, 75.0f, 0.5f, 1) : std::sin(p);
  // c = 1 gives e = -a and c = -1 gives e = b; for example, a = 0.01 and b = 0.004 swing e between
  // -0.01 and 0.004.
  const float e = -(c * (a + b) / 2 + (a - b) / 2);
  const float i = Timeline().Intensity();
  // Zero intensity leaves no shift whatever the wave.
  shift_ = {i * e * Direction().x, i * e * Direction().y};
}

void DS_MoveFX::RenderEffect(DS_ABRender& renderContext) {
  SetFloats("Direction", {shift_.x, shift_.y});
  DrawPictureEffect(renderContext);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_MoveFX)
