#pragma once
// A static object: a sprite standing at a fixed point of the picture, optionally turned;
// only its opacity follows the timeline, and an image sequence or sheet plays on. Every
// sprite of a count above 1 stands at the same place.
//
// `objectRect`'s centre is the input (the sprite centre); its left, right, top and bottom
// are the output, the sprite's axis-aligned bounds as InitSprite computes them.
//
// Block: "DS_StatObjConstructor", uint32 version (2), objectRect (six int32), uint32
// angle, v < 2: int32 flipVertical, int32 flipHorizontal (a version-5 sprite block later
// overwrites them), then the "DS_BaseSpriteProp" block.
#include "params/media_rectangle.h"
#include "sprites/ds_particle_system_ctrl.h"

class DS_StatObjConstructor : public DS_ParticleSystemCtrl {
 public:
  DS_StatObjConstructor() = default;
  DS_StatObjConstructor(const DS_StatObjConstructor& other);
  ~DS_StatObjConstructor() override;

  GW_DOC_CLASS_NAME(DS_StatObjConstructor)
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;
  // A sprite array marked as a static object.
  std::shared_ptr<DS_ABObj> CreateRuntimeObject() const override;

  // The quad of objectRect (bottom-left, top-left, bottom-right, top-right).
  std::array<gw::gfx::VertexPT, 4> PlacementQuad() const override;
  // objectRect.Contains(x, y).
  bool HitTest(float x, float y) const override;
  // At the centre, sized, turned by -angle, and the bounds into objectRect.
  void InitSprite(Sprite& sprite) override;

  MediaRectangle objectRect;
  MediaParamT<unsigned> angle{0};  // degrees
  gw::Matrix rotation;             // about z by -angle, set by InitSprite
};
