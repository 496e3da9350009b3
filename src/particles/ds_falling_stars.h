#pragma once
// Falling stars: stars appear at random points of a region, glide in one direction while
// turning, fade in, shine, fade out, and leave a trail of small particles. The stars are
// the generator's emitters, the trail its particles. Stars, trail and their glows are drawn
// into the render target in two passes and composed with the scene ("Main").
//
// Block: "DS_FallingStars", uint32 version (1), uint32 starSpeed, starRate, starDirection,
// starSize, glowFactor, holdTime, fadeInTime, fadeOutTime, region (twelve float32), then
// the DS_TexParticleGenerator block.
//
// Layers: 0 stars, 1 trail, 2 star glow, 3 trail glow. Texture sets: 0 stars, 1 trail,
// 2 star glow, 3 trail glow.
#include "params/media_direction.h"
#include "params/per_second_counter_rnd.h"
#include "params/time_param.h"
#include "particles/ds_particle_rct_rgn_generator.h"

class DS_FallingStars final : public DS_ParticleRctRgnGenerator {
 public:
  // The most stars alive at once: births stop while the emitter list holds this many.
  static constexpr size_t kMaxStars = 4096;

  DS_FallingStars();
  DS_FallingStars(const DS_FallingStars& other);
  ~DS_FallingStars() override;

  GW_DOC_CLASS_NAME(DS_FallingStars)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The composition reads the scene, whatever the blend mode.
  bool NeedsSceneTexture() const override { return true; }
  // The base binding, the render target, no stars (those read are dropped), four layers.
  void BindResources(DS_ParticlesObj& particlesObj) override;
  // Clock and processes; trails along the stars' last movement; new stars; the fill.
  void Update(float objectTime, DS_ParticlesObj& particlesObj) override;
  // The four-layer glow pass (see the header comment); without an effect or a render
  // target the glows, then the stars and trail are drawn straight over the scene.
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) override;

  // d = trunc(starRate x (clock - last star time)) x 2 (the last star time moves when
  // d is not 0), then rand() mod (d + 1) stars are born.
  void BirthStars(float clock);
  // A star at a random point of the region (see the .cpp for its processes).
  void AddStar();

  // ---- Members (stream order; region comes from the base) ----
  UINTSclaleTo<float> starSpeed{0, 8.0f};      // pixels per second; also the spin
  PerSecondCounterRnd starRate{0, 0.02f};      // expected stars per second
  MediaDirection starDirection;                // the direction stars glide in
  MediaParamT<unsigned> starSize{0};           // star quad size, pixels
  UINTSclaleTo<float> glowFactor{0, 0.04f, 1.0f};  // glow quads relative to star / trail quads
  TimeParam holdTime;                          // seconds fully visible
  TimeParam fadeInTime;
  TimeParam fadeOutTime;

 private:
  void Fill(DS_ParticlesObj& particlesObj);
};
