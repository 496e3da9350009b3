/*
 * Brightens the masked picture by a pulsing multiplier: timeline intensity times scaled brightness
 * times a pulse chosen by pulseStyle from the speed clock's position, drawn through
 * DrawPictureEffect.
 */
#include "areafx/ds_light_fx.h"

#include "areafx/kind_defaults.h"
#include "areafx/light_pulse.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"

DS_LightFX::DS_LightFX() {
  gw::areafx::SetDefault(speed, 40, 1.0f);
  gw::areafx::SetModuleLink(effectFile, 76);
}

DS_LightFX::DS_LightFX(const DS_LightFX& other)
    : DS_FX_Constructor(other), brightness(other.brightness), pulseStyle(other.pulseStyle) {}

DS_LightFX::~DS_LightFX() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_LightFX::Clone() const { return std::make_unique<DS_LightFX>(*this); }

void DS_LightFX::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveSet(ar, "brightness", brightness);
  gw::ArchiveLoad(ar, "pulseStyle", pulseStyle);
  SerializeFxBlock(ar);
}

float DS_LightFX::Pulse() const {
  const float p = speed.Position();
  switch (pulseStyle.Value()) {
    case 0: return gw::areafx::SinePulse(p);
    case 1: return gw::areafx::BlinkPulse(p);
    // Styles 2 and up flicker, and negative styles fall back to the sine pulse.
    default: return pulseStyle.Value() >= 2 ? gw::areafx::FlickerPulse(p) : gw::areafx::SinePulse(p);
  }
}

// Example: intensity 0.5, scaled brightness 2 and pulse 1 give a multiplier of 1. Intensity 0
// gives 0.
float DS_LightFX::Multiplier() const { return Timeline().Intensity() * brightness.Scaled() * Pulse(); }

void DS_LightFX::RenderEffect(DS_ABRender& renderContext) {
  SetFloats("multiplier", {Multiplier()});
  DrawPictureEffect(renderContext);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_LightFX)
