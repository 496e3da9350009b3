/*
 * Renders a coloured light over the picture. The constructor sets the speed default and the module
 * effect link, and BindResources builds a region grid and mesh after the base binding.
 * RenderEffect sends colour, strength, mask, scene texture, the opaque switch and the blend
 * technique to the shader, then draws the picture quad. Serialize's order is the stream layout and
 * must match the header's block description.
 */
#include "areafx/ds_light_fx_ii.h"

#include "areafx/kind_defaults.h"
#include "areafx/light_pulse.h"
#include "backgrounds/ds_abrender.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"

DS_LightFX_II::DS_LightFX_II() {
  gw::areafx::SetDefault(speed, 0, 1.0f);
  gw::areafx::SetModuleLink(effectFile, 76);
}

// Copies every persisted parameter after the base part; Clone depends on this constructor, so a
// new parameter must be added here too.
DS_LightFX_II::DS_LightFX_II(const DS_LightFX_II& other)
    : DS_FX_Constructor(other),
      brightness(other.brightness),
      pulseStyle(other.pulseStyle),
      blendMode(other.blendMode),
      lightColor(other.lightColor) {}

DS_LightFX_II::~DS_LightFX_II() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_LightFX_II::Clone() const {
  return std::make_unique<DS_LightFX_II>(*this);
}

// The version is ignored because only version 1 exists; brightness is written by Set while the
// others are loaded, each in exactly this order.
void DS_LightFX_II::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveSet(ar, "brightness", brightness);
  gw::ArchiveLoad(ar, "pulseStyle", pulseStyle);
  gw::ArchiveLoad(ar, "blendMode", blendMode);
  gw::ArchiveLoad(ar, "lightColor", lightColor);
  SerializeFxBlock(ar);
}

void DS_LightFX_II::BindResources(const gw::PaintSurface* surface) {
  DS_FX_Constructor::BindResources(surface);
  // The mesh is built after the grid it comes from is made, and both come after the base binding.
  MakeRegionGrid(2);
  BuildRegionMesh();
}

float DS_LightFX_II::Pulse() const {
  // The speed clock's position drives every pulse shape; a style outside 1 to 3 ignores it and
  // stays at 1.
  const float p = speed.Position();
  switch (pulseStyle.Value()) {
    case 1: return gw::areafx::SinePulse(p);
    case 2: return gw::areafx::BlinkPulse(p);
    case 3: return gw::areafx::FlickerPulse(p);
    default: return 1.0f;
  }
}

// Static so the mode-to-technique mapping can be used without an instance; any mode outside 0 to 3
// yields null.
const char* DS_LightFX_II::BlendTechnique(int mode) {
  switch (mode) {
    case 0: return "Blend_Normal";
    case 1: return "Blend_Screen";
    case 2: return "PS_ColorDodge";
    case 3: return "Blend_Sum";
    default: return nullptr;
  }
}

void DS_LightFX_II::RenderEffect(DS_ABRender& renderContext) {
  const D3DXVECTOR3 c = lightColor.ToShader();
  // The alpha channel carries the strength, brightness x intensity x Pulse(), so with a steady
  // style it is brightness x intensity alone.
  SetFloats("BlendColor", {c.x, c.y, c.z, brightness.Scaled() * Timeline().Intensity() * Pulse()});
  SetTexture("Texture2", mask_);
  SetTexture("Texture1", renderContext.SceneTexture());
  // Whether the light re-draws the whole picture (the scene chain gave it a fresh target)
  // or is blended over what is already there.
  SetFloats("Opaque", {readsScene.Value() != 0 ? 1.0f : 0.0f});
  // A null technique skips SetTechnique, so the effect keeps whichever technique it had before.
  if (const char* technique = BlendTechnique(blendMode.Value())) SetTechnique(technique);
  // Without a loaded effect nothing is drawn, although the parameters above have already been set.
  if (effect_) renderContext.DrawWithEffect(renderContext.BackgroundQuad(), effect_.get());
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_LightFX_II)
