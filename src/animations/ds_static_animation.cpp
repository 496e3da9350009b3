/*
 * Plays texture set 0 as a frame sequence inside the one rectangle of DS_SingleRectGN. Update
 * advances this object's own frame clock and steps the set forwards or backwards to the clock's
 * position. Draw binds the current frame and a faded colour to the effect, then draws the layer's
 * quads. Serialize handles the clock and the direction before the base rectangle block, so that
 * order is the stored layout.
 */
#include "animations/ds_static_animation.h"

#include "backgrounds/ds_abrender.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "particles/ds_particles_obj.h"
#include "platform/effect/effect.h"

DS_StaticAnimation::DS_StaticAnimation() { effectFile.Load({u"common_res.dll", kEffectNumber}); }

DS_StaticAnimation::DS_StaticAnimation(const DS_StaticAnimation& other)
    : DS_SingleRectGN(other), frameClock(other.frameClock), playBackwards(other.playBackwards) {}

DS_StaticAnimation::~DS_StaticAnimation() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_StaticAnimation::Clone() const {
  return std::make_unique<DS_StaticAnimation>(*this);
}

void DS_StaticAnimation::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveSet(ar, "frameClock", frameClock);
  gw::ArchiveLoad(ar, "playBackwards", playBackwards);
  SerializeSingleRectBlock(ar);
}

void DS_StaticAnimation::Update(float objectTime, DS_ParticlesObj& /*particlesObj*/) {
  // The clock advances before the texture check, so it keeps running while texture set 0 is
  // absent.
  frameClock.Advance(objectTime);
  gw::ParticleTextureSet* frames = TextureSet(0);
  if (frames == nullptr) return;
  if (playBackwards.Value() != 0) {
    frames->AdvanceFrameBack(frameClock.Position());
  } else {
    frames->AdvanceFrame(frameClock.Position());
  }
}

size_t DS_StaticAnimation::CurrentFrameIndex() const {
  return textureSets_.empty() ? 0 : textureSets_.front().current;
}

void DS_StaticAnimation::Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) {
  gw::effect::Effect* fx = effect_.get();
  const gw::gfx::TexturePtr frame = CurrentFrame(0);
  // Nothing is drawn unless both an effect and a current frame exist.
  if (fx == nullptr || frame == nullptr) return;
  const uint32_t rgb = color.color.Value();
  // The low byte is red and byte 2 is blue: 0x00FF8000 gives R 0, G about 0.502 and B 1. Timeline
  // intensity 0.5 with alpha 255 gives an opacity of 0.5.
  const float colour[4] = {static_cast<float>(rgb & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                           static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                           Timeline().Intensity() * static_cast<float>(color.Alpha()) / 255.0f};
  fx->SetTexture("Texture", frame);
  fx->SetFloatArray("Color", colour, 4);
  fx->SetTechnique("Blend_Normal");
  DrawLayerQuads(renderContext, particlesObj, 0, fx, frame);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_StaticAnimation)
