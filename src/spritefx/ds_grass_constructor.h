#pragma once
// Grass: blades (or clumps) standing on the bottom edge of the placement range and swaying
// in the wind. Each blade keeps its root where it was born and leans its top by a skew
// that follows a sine of the sprite clock, shifted per blade and along the picture so that
// the wind seems to run across it:
//
//   s = sin(spriteClock + offset + x / W x 2 pi);  k = tan(s x sway degrees)
//   V axis = (k, 1, 0);  x = rest x - k x half-height      (the root stays at rest x)
//
// The rest x and the offset live in the z and y of the sprite's velocity. Half the blades
// are mirrored. The timeline dims them only in mode 1.
//
// Block: "DS_GrassConstructor", uint32 version (2), float32 sway (degrees), then the
// "DS_BaseSpriteProp" block.
#include "sprites/ds_particle_system_ctrl.h"

class DS_GrassConstructor : public DS_ParticleSystemCtrl {
 public:
  DS_GrassConstructor() = default;
  DS_GrassConstructor(const DS_GrassConstructor& other) = default;
  ~DS_GrassConstructor() override;

  GW_DOC_CLASS_NAME(DS_GrassConstructor)
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // A root on the bottom edge at a random x of the range, a sway offset, maybe mirrored.
  void InitSprite(Sprite& sprite) override;
  // The lean of this frame.
  void UpdateSprite(Sprite& sprite) override;
  // Dimmed by the timeline only in mode 1, else unchanged.
  uint32_t FadeColor(uint32_t c) const override;

  float sway = 3.0f;  // largest lean, degrees
};
