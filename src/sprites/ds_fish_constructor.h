#pragma once
// Fish: sprites that wander in the placement range and face the way they swim. A fish
// turns back horizontally only once it has swum wholly out of the range, vertically as
// soon as it crosses the top or bottom edge; about every other object second it may pick
// a new speed, never reversing its horizontal direction.
//
// Block: "DS_FishConstructor", uint32 version (1), float32 maxSpeedX, float32 maxSpeedY,
// then the "DS_BaseSpriteProp" block.
#include "sprites/ds_particle_system_ctrl.h"

class DS_FishConstructor : public DS_ParticleSystemCtrl {
 public:
  DS_FishConstructor() = default;
  DS_FishConstructor(const DS_FishConstructor& other) = default;
  ~DS_FishConstructor() override;

  GW_DOC_CLASS_NAME(DS_FishConstructor)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // A random velocity within the largest speeds, a random place in the range; facing
  // left when swimming left.
  void InitSprite(Sprite& sprite) override;
  void UpdateSprite(Sprite& sprite) override;

  // Largest speeds, pixels per second of sprite clock.
  float maxSpeedX = 80;
  float maxSpeedY = 50;

 protected:
  // The fish's movement of one frame (shared by the kinds built on fish).
  void SwimStep(Sprite& sprite);
  // The fish block, under the class name of the kind being written (birds write the
  // whole fish block under their own name).
  void SerializeFishFields(gw::Archive& ar);
};
