#pragma once
// The simple firework: shells that fly straight out and burst into trails of sparks.
//
// Block: "DS_FireworkSimple", uint32 version (1), then the firework fields (ds_firework.h).
//
// A shell: life 0, size 1, PLifeConst(1 / life), PKinetic(RandomSpatialDirection(shell
// speed), no acceleration). A spark: alpha = the timeline intensity, PLifeConst(1 /
// lifetime), PSteady(alpha, life 0 .. 1, -1 / lifetime per second), PSteady(size, life
// 0 .. 1, size / lifetime per second), PKinetic(RandomSpatialDirection(randf(0, 1) x
// speed), no acceleration).
#include "particles/ds_firework.h"

class DS_FireworkSimple final : public DS_Firework {
 public:
  DS_FireworkSimple();
  DS_FireworkSimple(const DS_FireworkSimple& other);
  ~DS_FireworkSimple() override;

  GW_DOC_CLASS_NAME(DS_FireworkSimple)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  void LaunchShell(float life) override;
  void InitParticle(Particle& newParticle, const Particle& emitter) override;
};
