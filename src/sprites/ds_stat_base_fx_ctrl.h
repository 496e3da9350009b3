#pragma once
// A single effect-driven sprite set at a fixed position (explosions, text): a centre, a
// size and the effect that draws it.
//
// Block: "DS_StatBaseFXCtrl", uint32 version (2), position (3 x float32), v >= 2: uint32
// height, uint32 width, then the "DS_BaseFXCtrl" block.
//
// Operation appended to DS_FXParticleSystemCtrl's: 27 ApplyEffect. Its run-time object is
// a DS_FXObj, an effect-driven sprite array that draws through ApplyEffect, not the plain
// sprite array of its bases.
#include "sprites/ds_base_fx_ctrl.h"

class DS_ABRender;
class ParticleGeomArray;

class DS_StatBaseFXCtrl : public DS_BaseFXCtrl {
 public:
  static constexpr uint32_t kStatFxBlockVersion = 2;

  ~DS_StatBaseFXCtrl() override;

  // A clone whose images are prepared, in a new DS_FXObj (which loads the clone's effect).
  std::shared_ptr<DS_ABObj> CreateRuntimeObject() const override;

  // Sets the effect's parameters, may draw, and answers whether the run-time object
  // still draws the sprites with the effect.
  virtual bool ApplyEffect(DS_ABRender& renderContext, ParticleGeomArray& sprites) = 0;

  MediaParamT<D3DXVECTOR3> position;  // the centre, picture pixels
  MediaParamT<unsigned> height{0};
  MediaParamT<unsigned> width{0};

 protected:
  // position = the picture centre (W / 2, H / 2, 0).
  DS_StatBaseFXCtrl();
  DS_StatBaseFXCtrl(const DS_StatBaseFXCtrl& other);

  void SerializeStatFxBlock(gw::Archive& ar);
};
