/*
 * Plant generator: copies and streams the sway parameters ahead of the single-rectangle block,
 * advances only the sway clock each frame, and draws the one rectangle either plainly or through
 * the "Main" effect. That effect is fed the sway values, with the timeline intensity as the alpha
 * of "color".
 */
#include "particles/ds_plant.h"

#include "backgrounds/ds_abrender.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "particles/ds_particles_obj.h"
#include "platform/effect/effect.h"

DS_Plant::DS_Plant() = default;

DS_Plant::DS_Plant(const DS_Plant& other)
    : DS_SingleRectGN(other),
      swayClock(other.swayClock),
      frequency(other.frequency),
      wMagnitude(other.wMagnitude),
      bMagnitude(other.bMagnitude) {}

DS_Plant::~DS_Plant() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_Plant::Clone() const { return std::make_unique<DS_Plant>(*this); }

// The four values come before the single-rectangle block, and their order must match the stream;
// the version argument is not examined.
void DS_Plant::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveSet(ar, "swayClock", swayClock);
  gw::ArchiveSet(ar, "frequency", frequency);
  gw::ArchiveSet(ar, "WMagnitude", wMagnitude);
  gw::ArchiveSet(ar, "BMagnitude", bMagnitude);
  SerializeSingleRectBlock(ar);
}

void DS_Plant::Update(float objectTime, DS_ParticlesObj& /*particlesObj*/) { swayClock.Advance(objectTime); }

float DS_Plant::Opacity() const {
  // Every timeline mode fades the plant: in mode 0 the intensity is 1 anyway, and a plant
  // on envelopes (mode 2) would otherwise stay fully drawn while its object is hidden.
  return Timeline().Intensity();
}

void DS_Plant::Draw(DS_ABRender& renderContext, DS_ParticlesObj& obj) {
  gw::effect::Effect* fx = effect_.get();
  const gw::gfx::TexturePtr texture = CurrentFrame(0);
  // Without an effect there is no way to apply the opacity, so a fully faded plant is skipped and
  // any other plant is drawn unfaded.
  if (fx == nullptr) {
    if (Opacity() > 0.0f) DrawLayerQuads(renderContext, obj, 0, nullptr, texture);
    return;
  }
  fx->SetTechnique("Main");
  fx->SetTexture("Texture", texture);
  fx->SetFloat("Time", swayClock.Position());
  fx->SetFloat("Frequency", frequency.Scaled());
  fx->SetFloat("WMagnitude", wMagnitude.Scaled());
  fx->SetFloat("BMagnitude", bMagnitude.Scaled());
  const float colour[4] = {1.0f, 1.0f, 1.0f, Opacity()};
  fx->SetFloatArray("color", colour, 4);
  DrawLayerQuads(renderContext, obj, 0, fx, texture);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_Plant)
