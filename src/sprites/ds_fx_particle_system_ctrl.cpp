/*
 * Adds a shader effect link to a sprite description. LoadEffect fills the shared effect from that
 * link, and the block writer nests the sprite block inside its own.
 */
#include "sprites/ds_fx_particle_system_ctrl.h"

#include "backgrounds/effect_reference.h"
#include "objects/base_block.h"
#include "platform/effect/effect.h"

DS_FXParticleSystemCtrl::DS_FXParticleSystemCtrl() = default;

DS_FXParticleSystemCtrl::DS_FXParticleSystemCtrl(const DS_FXParticleSystemCtrl& other)
    : DS_ParticleSystemCtrl(other), effectFile(other.effectFile), effect_(other.effect_) {}

DS_FXParticleSystemCtrl::~DS_FXParticleSystemCtrl() = default;

void DS_FXParticleSystemCtrl::LoadEffect() { gw::AcquireEffect(effect_, effectFile); }

void DS_FXParticleSystemCtrl::SerializeFxControlBlock(gw::Archive& ar) {
  // Inside the block the link comes before the sprite block, and reading depends on this order.
  gw::BaseBlock(ar, "fxControl", u"DS_FXParticleSystemCtrl", kFxControlBlockVersion, [this, &ar](uint32_t) {
    effectFile.Serialize(ar, "effectFile");
    SerializeSpriteBlock(ar);
  });
}
