#pragma once
// Copies of an image (or image sequence) wandering inside a region: each copy is a
// particle steered by a PBrownian process that reads this object's wander settings (the
// region's box, the speed factor, the mean time between new headings and the time taken
// to turn). The copies never die; the object keeps exactly `wandererCount` of them.
//
// Block: "DS_BrownAnimation", uint32 version (2), uint32 wandererCount, uint32 spriteScale,
// wanderSpeed, changePeriod, steerTime (Set), version >= 2: uint32 frameClock (Set; below:
// 100), then the "DS_ParticleRctRgnGenerator" block (region, then the
// DS_TexParticleGenerator block).
#include "particles/ds_particle_rct_rgn_generator.h"
#include "particles/p_brownian.h"

class DS_BrownAnimation final : public DS_ParticleRctRgnGenerator {
 public:
  // The most wanderers kept, whatever the count asks for.
  static constexpr uint32_t kMaxWanderers = 16384;

  DS_BrownAnimation();
  DS_BrownAnimation(const DS_BrownAnimation& other);
  ~DS_BrownAnimation() override;

  GW_DOC_CLASS_NAME(DS_BrownAnimation)
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The base binding, no particles, one empty layer.
  void BindResources(DS_ParticlesObj& particlesObj) override;
  // The frame clock and texture set 0; the wander settings from the members; the base
  // update (clock and processes: the wanderers move); SyncWanderers; FillWanderers.
  void Update(float objectTime, DS_ParticlesObj& particlesObj) override;
  // Texture set 0's current frame over layer 0, alpha-blended (texture x vertex colour).
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) override;

  // Adds wanderers at random points of the region, or removes the last ones, until there
  // are as many as wandererCount (at most kMaxWanderers).
  void SyncWanderers();
  // One quad per wanderer: the texture size x spriteScale, centred on it, in `color`
  // with its alpha x the timeline intensity. Quads beyond a total of 64 pictures of
  // cover are not drawn.
  void FillWanderers(DS_ParticlesObj& particlesObj);
  // Copies the members into the settings the wanderers read.
  void RefreshWanderSettings();
  const WanderSettings& Settings() const { return wanderSettings_; }

  MediaParamT<unsigned> wandererCount{0};
  UINTSclaleTo<float> spriteScale{0, 0.01f};
  UINTSclaleTo<float> wanderSpeed{0, 0.04f};      // 25 = 1.0
  MediaSpeedParam frameClock{100, 0.01f};         // 100 = real time
  UINTSclaleTo<float> changePeriod{0, 0.08f, 0.25f};  // seconds
  UINTSclaleTo<float> steerTime{0, 0.02f, 0.02f};     // seconds

 private:
  // Points every wanderer's process at this object's settings.
  void AdoptWanderers();

  WanderSettings wanderSettings_;
};
