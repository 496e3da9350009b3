#pragma once
// Fog: large soft wisps that drift slowly, pulse and turn. Each wisp drifts at a speed
// drawn within (driftX, driftY), turns back when its centre leaves the placement range,
// pulses between phaseMin and phaseMax at phaseRate, and turns its axes a little every
// frame by a rotation drawn at birth (up to 0.004 radians a frame either way).
//
// Defaults: drift 40 and 40 px/s, phase range 0.2 ... 1, 50 sprites.
//
// Block: "DS_FogConstructor", uint32 version (1), float32 driftX, float32 driftY, then the
// "DS_BaseSpriteProp" block.
#include "sprites/ds_particle_system_ctrl.h"

class DS_FogConstructor : public DS_ParticleSystemCtrl {
 public:
  // The largest drift used, px/s of sprite clock; a stored speed beyond it (or not a
  // number) is held there (0 for NaN).
  static constexpr float kMaxDrift = 100000.0f;

  DS_FogConstructor();
  DS_FogConstructor(const DS_FogConstructor& other) = default;
  ~DS_FogConstructor() override;

  GW_DOC_CLASS_NAME(DS_FogConstructor)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // A random point of the range, a drift, a random phase and a turn per frame.
  void InitSprite(Sprite& sprite) override;
  // Drift, pulse, turn back at the range's edges, turn the axes.
  void UpdateSprite(Sprite& sprite) override;

  float driftX = 40;  // largest horizontal speed, px/s
  float driftY = 40;  // largest vertical speed, px/s
};
