#pragma once
// The description base of every sprite kind that plays as a sprite array: fish, birds,
// static objects and the sprite effects. It adds no data and has no block of its own; its
// run-time object is a DS_SpriteArrayObj around a clone of the description, made after
// the images carried by older streams are turned into image links (PrepareImages).
//
// (Clone, which this class declares in the layout it comes from, is the framework's
// operation 18 here, declared by DS_ABObj_Constructor.)
#include <memory>

#include "sprites/ds_base_sprite_prop.h"

class DS_ParticleSystemCtrl : public DS_BaseSpriteProp {
 public:
  ~DS_ParticleSystemCtrl() override;

  // A clone whose images are prepared, in a new DS_SpriteArrayObj.
  std::shared_ptr<DS_ABObj> CreateRuntimeObject() const override;

  // When `image` names nothing: `image` from the legacy names and durations and
  // `secondImage` from the legacy second name (through the current store; the names are
  // picture files), then both legacy lists are emptied. Nothing when `image` is set.
  void PrepareImages();

 protected:
  DS_ParticleSystemCtrl() = default;
  DS_ParticleSystemCtrl(const DS_ParticleSystemCtrl& other) = default;

  // The prepared clone in a new sprite array (static objects mark theirs).
  std::shared_ptr<DS_ABObj> MakeSpriteArray(bool staticObject) const;
};
