#pragma once
// An explosion: one sprite at `position`, drawn entirely by a noise shader. Two noise
// offsets (the previous and the next pair of values 0 ... 1) are renewed every whole
// second of sprite clock and cross-faded by the shader; a drift moves the noise along
// `driftDirection`. While the timeline fades in the fireball grows from a quarter of its
// size and flashes; while it fades out it cools and thins away.
//
// The offsets replay: with `randomSwitch` off, the k-th renewal after an invisible phase
// always gives the k-th pair of values of the generator seeded with `seed`, so every
// appearance of the explosion looks the same. With it on, each renewal draws fresh values.
//
// Clock: `clockSpeed` 100, so the sprite clock runs at twice the object time.
//
// Block: "DS_ExplosionConstructor", uint32 version (2), uint32 noise1, noise2, noise3
// (Set), uint32 driftDirection, uint32 driftSpeed (Set); v1 only: five uint32, of which
// (fourth + fifth) / 10 becomes both fade durations of the timeline (hundredths of a
// second); uint32 seed, int32 randomSwitch, uint32 color2; then the "DS_StatBaseFXCtrl"
// block.
#include <cstdint>

#include "params/media_direction.h"
#include "platform/gfx/resources.h"
#include "sprites/ds_stat_base_fx_ctrl.h"

class DS_ExplosionConstructor final : public DS_StatBaseFXCtrl {
 public:
  // Built-in effect and pictures (module "common_res.dll").
  static constexpr int32_t kEffect = 150;
  static constexpr int32_t kGradientPicture = 151;
  static constexpr int32_t kNoisePicture = 152;

  DS_ExplosionConstructor();
  // Copies every setting and the noise state; the textures are shared.
  DS_ExplosionConstructor(const DS_ExplosionConstructor& other);
  ~DS_ExplosionConstructor() override;

  GW_DOC_CLASS_NAME(DS_ExplosionConstructor)
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The effect, then the gradient (first image) and noise (second image) textures, and
  // at the first call the first noise offsets.
  void LoadEffect() override;
  // The noise clock back to the start with the sprite clock.
  void RestartTimeline() override;
  void InitSprite(Sprite& sprite) override;
  // Drift, noise renewal, place and size by the timeline state.
  void UpdateSprite(Sprite& sprite) override;
  // Technique "Main" with the textures, colours, noise shift and parameters, time and
  // fade phases; answers true (the sprite is drawn with the effect).
  bool ApplyEffect(DS_ABRender& renderContext, ParticleGeomArray& sprites) override;

  // ---- Noise state ----
  struct Offsets {
    float oldX = 0, oldY = 0, newX = 0, newY = 0;
  };
  const Offsets& NoiseOffsets() const { return offsets_; }
  uint32_t Renewals() const { return renewals_; }
  // Offsets 0, renewal counter 1, drift position 0 (the start of an appearance).
  void ResetNoise();
  // old = new; a new pair (see above).
  void RenewNoise();
  // The pair of the k-th renewal after a reset (k >= 1) for `seed`: the generator seeded
  // with `seed`, k pairs drawn, the last kept. The shared generator is left where that
  // drawing leaves it.
  static void SeededPair(uint32_t seed, uint32_t k, float& x, float& y);

  // ---- Settings, in stream order ----
  UINTSclaleTo<float> noise1{21, -0.01f, 1.0f};
  UINTSclaleTo<float> noise2{15, 0.01f};
  UINTSclaleTo<float> noise3{42, 0.01f};
  MediaDirection driftDirection{0};
  MediaSpeedParam driftSpeed{50, 0.005f};
  MediaParamT<unsigned> seed{0};
  MediaParamT<int> randomSwitch{0};
  MediaColor color2{0x000000};

 private:
  Offsets offsets_;
  uint32_t renewals_ = 1;
  float lastWhole_ = 0;  // the integer part of the sprite clock at the latest renewal check
  bool noiseStarted_ = false;
  gw::gfx::TexturePtr gradient_;
  gw::gfx::TexturePtr noise_;
};
