#pragma once
// God rays: long, slanted beams of light reaching over the whole picture height, drifting
// slowly sideways. Each ray is one sprite as tall as the picture, its V axis leaning by the
// slant angle so that the quad is a parallelogram; its opacity is a random phase drawn at
// birth (and the timeline's fade).
//
//   slant 90: upright      slant 80: leaning, top to the right      slant 100: to the left
//
// Block: "DS_GodRayConstructor", uint32 version (1), uint32 slant angle (degrees), then the
// "DS_BaseSpriteProp" block.
#include "sprites/ds_particle_system_ctrl.h"

class DS_GodRayConstructor : public DS_ParticleSystemCtrl {
 public:
  // How far a ray may lean: x per pixel of height. Slants near 0 or 180 degrees would lay
  // a ray flat, with its ends millions of pixels away.
  static constexpr float kMaxSlope = 100.0f;

  DS_GodRayConstructor() = default;
  DS_GodRayConstructor(const DS_GodRayConstructor& other) = default;
  ~DS_GodRayConstructor() override;

  GW_DOC_CLASS_NAME(DS_GodRayConstructor)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // x drawn in the range, centred vertically on it, a sideways speed of -10 ... 10 px/s,
  // half as wide as spriteSize and as tall as the picture, leaning by the slant angle, a
  // random phase.
  void InitSprite(Sprite& sprite) override;
  // Every 0.25 s of sprite clock, with probability 1/2, a new sideways speed; a ray whose
  // centre left the range drifts back into it.
  void UpdateSprite(Sprite& sprite) override;

  // The x component of the V axis (its y is 1) for a slant angle in degrees.
  static float SlantSlope(unsigned angleDegrees);

  MediaParamT<unsigned> slantAngle{80};  // degrees
};
