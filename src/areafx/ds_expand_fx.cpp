/*
 * Swells the masked picture out from a centre and draws it back in. RenderEffect turns the speed
 * clock's position into a wave value with Wave, maps it through Amplitude with the two amounts and
 * the timeline intensity, hands the result and the centre (as a fraction of the picture size) to
 * the effect, and draws through DrawPictureEffect.
 */
#include "areafx/ds_expand_fx.h"

#include <cmath>

#include "doc/register_classes.h"
#include "params/param_archive.h"

DS_ExpandFX::DS_ExpandFX() {
  speed.SetScale(0.02f, 0.0f);
  speed.Load(50);
  effectFile.Load(gw::KeyFromModule(u"common_res.dll", kEffectNumber));
}

DS_ExpandFX::DS_ExpandFX(const DS_ExpandFX& other)
    : DS_CentralBased(other), outAmount(other.outAmount), inAmount(other.inAmount), sineWave(other.sineWave) {}

DS_ExpandFX::~DS_ExpandFX() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_ExpandFX::Clone() const { return std::make_unique<DS_ExpandFX>(*this); }

void DS_ExpandFX::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveSet(ar, "outAmount", outAmount);
  gw::ArchiveSet(ar, "inAmount", inAmount);
  gw::ArchiveLoad(ar, "sineWave", sineWave);
  SerializeCentralBlock(ar);
}

float DS_ExpandFX::Wave(float position, bool sine) {
  if (sine) return std::sin(position);
  const float cycles = position / (2.0f * gw::kPi);
  float f = cycles - std::floor(cycles);
  // Folding a fraction above one half back below it makes the wave symmetric: position pi/2 gives
  // f = 0.25 and wave 0, and position pi gives f = 0.5 and wave 1.
  if (f > 0.5f) f = 1.0f - f;
  return (f - 0.25f) * 4.0f;
}

gw::Vec2 DS_ExpandFX::Amplitude(float wave, float out, float in, float intensity) {
  // Example: out 0.25, in 0, intensity 1 gives e = 0.125c + 0.125, so c = 1 yields (0.25, 0) and c
  // = -1 yields e = 0 and so (0, 0).
  const float e = intensity * (wave * (out + in) / 2 + (out - in) / 2);
  return e > 0 ? gw::Vec2{e, 0} : gw::Vec2{0, std::fabs(e)};
}

void DS_ExpandFX::RenderEffect(DS_ABRender& renderContext) {
  const float c = Wave(speed.Position(), sineWave.Value() != 0);
  const gw::Vec2 a = Amplitude(c, outAmount.Scaled(), inAmount.Scaled(), Timeline().Intensity());
  SetFloats("amplitude", {a.x, a.y});
  const gw::Vec2 size = ViewPictureSize(&renderContext);
  SetFloats("center", {center.Value().x / size.x, center.Value().y / size.y});
  DrawPictureEffect(renderContext);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_ExpandFX)
