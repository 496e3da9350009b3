/*
 * Sends a wave-ring effect its shader parameters and draws it over the picture. The ring
 * parameters are stored only from version 2; older blocks leave the constructor defaults. The
 * distance scale, the centre in normalised picture coordinates, the frequency, the amplitude and
 * the signed time are all computed fresh on each render.
 */
#include "areafx/ds_radial_wave_fx.h"

#include "backgrounds/ds_abrender.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"

DS_RadialWaveFX::DS_RadialWaveFX() {
  speed.SetScale(1.0f, 0.0f);
  speed.Load(50);
  effectFile.Load(gw::KeyFromModule(u"common_res.dll", kEffectNumber));
}

DS_RadialWaveFX::DS_RadialWaveFX(const DS_RadialWaveFX& other)
    : DS_CentralBased(other),
      amplitude(other.amplitude),
      wavelength(other.wavelength),
      ringScale(other.ringScale),
      outward(other.outward) {}

DS_RadialWaveFX::~DS_RadialWaveFX() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_RadialWaveFX::Clone() const {
  return std::make_unique<DS_RadialWaveFX>(*this);
}

void DS_RadialWaveFX::Serialize(gw::Archive& ar, uint32_t version) {
  // Version-1 blocks skip these four and go straight to the central block.
  if (version >= 2) {
    gw::ArchiveSet(ar, "amplitude", amplitude);
    gw::ArchiveSet(ar, "wavelength", wavelength);
    gw::ArchiveSet(ar, "ringScale", ringScale);
    gw::ArchiveLoad(ar, "outward", outward);
  }
  SerializeCentralBlock(ar);
}

void DS_RadialWaveFX::RenderEffect(DS_ABRender& renderContext) {
  const float w = static_cast<float>(renderContext.PictureWidth());
  const float h = static_cast<float>(renderContext.PictureHeight());
  // Distances in picture widths, so that rings are round; the ring scale squashes them.
  SetFloats("bg_scale_factor", {1.0f, w > 0 ? (75.0f / ringScale.Scaled()) * h / w : 1.0f});
  const gw::Vec2 size = ViewPictureSize(&renderContext);
  // The centre in picture units is divided by the view's picture size.
  SetFloats("center", {center.Value().x / size.x, center.Value().y / size.y});
  // wavelength never goes below 0.001, so the frequency is at most 1000.
  SetFloats("frequency", {1.0f / wavelength.Scaled()});
  SetFloats("amplitude", {Timeline().Intensity() * amplitude.Scaled()});
  // The sign of Time() chooses whether the rings run outwards or inwards.
  SetFloats("time", {Time()});
  DrawPictureEffect(renderContext);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_RadialWaveFX)
