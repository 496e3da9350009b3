#pragma once
// The run-time object of the single-sprite effect controls (DS_StatBaseFXCtrl: explosions,
// text): a sprite array whose description draws it with its own shader effect. Every
// frame the sprites move and their quads are rewritten as for any sprite array; drawing
// asks the description to set up its effect (ApplyEffect), and when it answers true the
// quads are drawn with that effect.
#include <memory>

#include "sprites/particle_geom_array.h"

class DS_StatBaseFXCtrl;

class DS_FXObj final : public ParticleGeomArray {
 public:
  // `description` must be a DS_StatBaseFXCtrl (a clone made for this object). Makes the
  // sprites for its count, then has it load its effect.
  explicit DS_FXObj(std::unique_ptr<DS_ABObj_Constructor> description);
  ~DS_FXObj() override;

  void Render(DS_ABRender& renderContext) override;
  // The sprite clock, the animation clock, every sprite's update, then the quads.
  void Update(float objectTime) override;
  // The effect (and what the description takes with it) again from the store, and
  // buffers when there are none yet.
  void PrepareDeviceObjects() override;

  // The sprite quads as one indexed mesh of the quads the latest fill made drawable
  // (no primitives when none are).
  gw::MeshGeometry SpriteMesh() const;

 private:
  DS_StatBaseFXCtrl& Fx() const;
};
