#pragma once
// A sprite kind drawn with a shader effect of its own (glowing sprites and their kinds).
//
// Block: "DS_FXParticleSystemCtrl", uint32 version (1), effectFile link, then the
// "DS_BaseSpriteProp" block.
//
// Operation appended to DS_BaseSpriteProp's: 26 LoadEffect.
#include <memory>

#include "doc/store/ds_hlsl_effect_file.h"
#include "sprites/ds_particle_system_ctrl.h"

namespace gw::effect {
class Effect;
}

class DS_FXParticleSystemCtrl : public DS_ParticleSystemCtrl {
 public:
  static constexpr uint32_t kFxControlBlockVersion = 1;

  ~DS_FXParticleSystemCtrl() override;

  // The current store's effect for `effectFile` (one counted reference kept, the previous
  // one released); none when the store has no effect for the link.
  virtual void LoadEffect();

  const std::shared_ptr<gw::effect::Effect>& Effect() const { return effect_; }

  DS_HLSLEffectFile effectFile;

 protected:
  DS_FXParticleSystemCtrl();
  // Copies the link and shares the loaded effect.
  DS_FXParticleSystemCtrl(const DS_FXParticleSystemCtrl& other);

  void SerializeFxControlBlock(gw::Archive& ar);

 private:
  std::shared_ptr<gw::effect::Effect> effect_;
};
