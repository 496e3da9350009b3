#pragma once
// Sprites that shine. Drawing takes three passes (DS_GlowingObj):
//   1. halo: the sprites with the halo picture (secondImage) into a private 512 x 512
//      target, keeping the brightest value where halos overlap;
//   2. glow: that target laid over the whole scene in `glowColor` (the sprites' own
//      colours when glowColor is black), by intensity x `glowAmount`, screened when
//      `additive` is set, blended over otherwise;
//   3. the sprites once more with their own picture (image) on top.
// The concrete kinds place and move the sprites (DS_DischargeFXConstructor).
//
// Block: "DS_GlowEffectCtrl", uint32 version (1), uint32 glowColor, uint32 glowAmount
// (Set), then the "DS_FXParticleSystemCtrl" block.
//
// Operation appended to DS_FXParticleSystemCtrl's: FrameHook.
#include "params/media_color.h"
#include "platform/gfx/resources.h"
#include "sprites/ds_fx_particle_system_ctrl.h"

class DS_GlowEffectCtrl : public DS_FXParticleSystemCtrl {
 public:
  static constexpr uint32_t kGlowBlockVersion = 1;

  ~DS_GlowEffectCtrl() override;

  // A clone whose images are prepared, in a new DS_GlowingObj.
  std::shared_ptr<DS_ABObj> CreateRuntimeObject() const override;
  // The effect, then the halo texture (secondImage) and the sprite texture (image): the
  // current texture of each set, replacing what was held.
  void LoadEffect() override;
  // Called once per frame before the sprites move. Nothing here.
  virtual void FrameHook() {}

  const gw::gfx::TexturePtr& HaloTexture() const { return haloTexture_; }
  const gw::gfx::TexturePtr& SpriteTexture() const { return spriteTexture_; }

  MediaColor glowColor{0};
  UINTSclaleTo<float> glowAmount{100, 0.01f};  // 1.0

 protected:
  DS_GlowEffectCtrl() = default;
  // Copies both settings and shares the two textures.
  DS_GlowEffectCtrl(const DS_GlowEffectCtrl& other);

  void SerializeGlowBlock(gw::Archive& ar);

 private:
  gw::gfx::TexturePtr haloTexture_;
  gw::gfx::TexturePtr spriteTexture_;
};
