#pragma once
// Smoke: puffs born at `position` rise in a direction drawn from originDirection (100
// pixels per second of the origin clock), drift with the wind, grow, turn, brighten while
// young and fade away. The puffs are the generator's origins; each is one turned quad,
// originExtra x its size pixels wide, in `color` with its opacity, drawn with texture set
// 0 over the scene.
//
// Block: "DS_Smoke", uint32 version (1, not examined), uint32 wind, then the origin fields
// (uint32 originLife, originRate, originExtra, originDirection, originClock, float32 x, y,
// z position) and the DS_TexParticleGenerator block.
#include "particles/ds_particle_origin_generator.h"

class DS_Smoke final : public DS_ParticleOriginGenerator {
 public:
  DS_Smoke();
  DS_Smoke(const DS_Smoke& other);
  ~DS_Smoke() override;

  GW_DOC_CLASS_NAME(DS_Smoke)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The base binding and one layer.
  void BindResources(DS_ParticlesObj& particlesObj) override;
  // The origin clock, the puffs (SpawnOrigins), then one quad per puff.
  void Update(float objectTime, DS_ParticlesObj& particlesObj) override;
  // Layer 0 with the current frame of texture set 0, over the scene.
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) override;

  // A puff: the base origin with the wind as horizontal acceleration, size 0.5, opacity
  // 0, and the steps move; grow by 1 / life per second; brighten at 5 x intensity per
  // second while more than 0.8 of its life is left; fade at 1 per second from its first
  // step; turn by randf(-50, 50) degrees per second; its axes turned by randf(0, 360)
  // degrees.
  gw::Origin CreateOrigin() override;

  UINTSclaleTo<float> wind{50, 2.0f, -100.0f};  // horizontal acceleration, pixels/s^2 (50 = none)

 private:
  void Fill(DS_ParticlesObj& particlesObj);
};
