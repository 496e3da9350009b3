/*
 * Sways the picture with a travelling sine wave. ComputeVectors turns waveAngle and crossWaves
 * into a direction and a normal when the object is built or read. RenderEffect sends these, with
 * frequency, intensity-weighted amplitude and time, to the effect before drawing the picture quad.
 */
#include "areafx/ds_waves_fx.h"

#include "areafx/kind_defaults.h"
#include "backgrounds/ds_abrender.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"

DS_WavesFX::DS_WavesFX() {
  gw::areafx::SetDefault(speed, 25, 1.0f);
  gw::areafx::SetModuleLink(effectFile, 77);
  ComputeVectors();
  // Both settings feed ComputeVectors, so each is tied to it.
  controls_.Add(&DS_WavesFX::ComputeVectors, &waveAngle);
  controls_.Add(&DS_WavesFX::ComputeVectors, &crossWaves);
}

DS_WavesFX::DS_WavesFX(const DS_WavesFX& other)
    : DS_FX_Constructor(other),
      amplitude(other.amplitude),
      wavelength(other.wavelength),
      waveAngle(other.waveAngle),
      crossWaves(other.crossWaves) {
  // The control list is built per object, so the ties are made again.
  ComputeVectors();
  controls_.Add(&DS_WavesFX::ComputeVectors, &waveAngle);
  controls_.Add(&DS_WavesFX::ComputeVectors, &crossWaves);
}

DS_WavesFX::~DS_WavesFX() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_WavesFX::Clone() const { return std::make_unique<DS_WavesFX>(*this); }

void DS_WavesFX::ComputeVectors() {
  const gw::Matrix r = gw::MatrixRotationZ(gw::DegToRad(360.0f - static_cast<float>(waveAngle.Value())));
  waveDirection_ = gw::Vec4Transform({1, 0, 0, 0}, r);
  // With crossWaves the normal is the negated direction, so the push runs along the wave;
  // otherwise it is (0, 1) turned by the same rotation.
  waveNormal_ = gw::Vec4Transform(crossWaves.Value() != 0 ? gw::Vec4{-1, 0, 0, 0} : gw::Vec4{0, 1, 0, 0}, r);
}

void DS_WavesFX::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveSet(ar, "amplitude", amplitude);
  gw::ArchiveSet(ar, "wavelength", wavelength);
  gw::ArchiveLoad(ar, "waveAngle", waveAngle);
  gw::ArchiveLoad(ar, "crossWaves", crossWaves);
  SerializeFxBlock(ar);
  if (ar.IsReading()) ComputeVectors();
}

void DS_WavesFX::RenderEffect(DS_ABRender& renderContext) {
  SetFloats("direction", {-waveDirection_.x, -waveDirection_.y});
  SetFloats("direction_n", {waveNormal_.x, waveNormal_.y});
  SetFloats("frequency", {1 / wavelength.Scaled()});
  // At timeline intensity 0 the amplitude is 0 and the picture stays still.
  SetFloats("amplitude", {Timeline().Intensity() * amplitude.Scaled()});
  SetFloats("time", {0.08f * speed.Position()});
  DrawPictureEffect(renderContext);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_WavesFX)
