/*
 * Draws a rippling underwater wave over the painted area. SetWaveParameters sets frequency,
 * amplitude and time, and both drawing paths call it first. RenderEffect draws within the picture;
 * DrawWholeFrame instead feeds the scene texture to the "AsEffect" technique over the background
 * quad.
 */
#include "areafx/ds_underwater_fx.h"

#include "areafx/kind_defaults.h"
#include "backgrounds/ds_abrender.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"

DS_UnderwaterFX::DS_UnderwaterFX() {
  gw::areafx::SetDefault(speed, 25, 1.0f);
  gw::areafx::SetModuleLink(effectFile, 88);
}

DS_UnderwaterFX::DS_UnderwaterFX(const DS_UnderwaterFX& other)
    : DS_FX_Constructor(other), amplitude(other.amplitude), wavelength(other.wavelength) {}

DS_UnderwaterFX::~DS_UnderwaterFX() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_UnderwaterFX::Clone() const {
  return std::make_unique<DS_UnderwaterFX>(*this);
}

void DS_UnderwaterFX::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveSet(ar, "amplitude", amplitude);
  gw::ArchiveSet(ar, "wavelength", wavelength);
  SerializeFxBlock(ar);
}

void DS_UnderwaterFX::SetWaveParameters(const DS_ABRender& renderContext) {
  const float wl = wavelength.Scaled();
  // The x frequency is scaled by the picture's aspect, so the ripples match on both axes; y is 1 /
  // wavelength.
  SetFloats("frequency", {PictureAspect(renderContext) / wl, 1 / wl});
  SetFloats("amplitude", {amplitude.Scaled()});
  // Time grows by 0.08 per unit of clock position.
  SetFloats("time", {0.08f * speed.Position()});
}

void DS_UnderwaterFX::RenderEffect(DS_ABRender& renderContext) {
  SetWaveParameters(renderContext);
  DrawPictureEffect(renderContext);
}

void DS_UnderwaterFX::DrawWholeFrame(DS_ABRender& renderContext) {
  // Without an effect nothing is set or drawn.
  if (!Effect()) return;
  SetWaveParameters(renderContext);
  SetTexture("Background", renderContext.SceneTexture());
  SetTechnique("AsEffect");
  renderContext.DrawWithEffect(renderContext.BackgroundQuad(), Effect().get());
}


