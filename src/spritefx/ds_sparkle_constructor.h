#pragma once
// Sparkles: glints that drift slowly and twinkle. Each sparkle's phase swings between
// phaseMin and phaseMax at phaseRate (the sprite system's phase oscillation); when its
// phase falls below the minimum it is born again elsewhere in the range. A brighter
// glint is also larger:
//
//   b = sizeFactor x spriteSize / 2;  half-width e = b/2 + b/2 x phase;
//   half-height = phase x e/2 + b/2   (b x b at phase 0, 2b x 2b at phase 1, a little
//                                       wider than tall in between)
//
// Block: "DS_SparkleConstructor", uint32 version (1), no fields of its own, then the
// "DS_BaseSpriteProp" block.
#include "sprites/ds_particle_system_ctrl.h"

class DS_SparkleConstructor : public DS_ParticleSystemCtrl {
 public:
  DS_SparkleConstructor() = default;
  DS_SparkleConstructor(const DS_SparkleConstructor& other) = default;
  ~DS_SparkleConstructor() override;

  GW_DOC_CLASS_NAME(DS_SparkleConstructor)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // A drift of up to 25 px/s each way, a random point of the range, a random phase.
  void InitSprite(Sprite& sprite) override;
  // Drift, twinkle (born again below phaseMin, or once wholly out of the range), size
  // from the phase.
  void UpdateSprite(Sprite& sprite) override;
};
