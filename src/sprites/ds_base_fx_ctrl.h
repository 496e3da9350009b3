#pragma once
// The base of the single-object effect controls: no data of its own.
//
// Block: "DS_BaseFXCtrl", uint32 version (1), no fields, then the
// "DS_FXParticleSystemCtrl" block.
#include "sprites/ds_fx_particle_system_ctrl.h"

class DS_BaseFXCtrl : public DS_FXParticleSystemCtrl {
 public:
  static constexpr uint32_t kBaseFxBlockVersion = 1;

  ~DS_BaseFXCtrl() override;

 protected:
  DS_BaseFXCtrl() = default;
  DS_BaseFXCtrl(const DS_BaseFXCtrl& other) = default;

  void SerializeBaseFxBlock(gw::Archive& ar);
};
