#pragma once
// The run-time object of glowing sprites (DS_GlowEffectCtrl): a sprite array drawn in
// three passes with the description's effect (see ds_glow_effect_ctrl.h), its halo drawn
// into a private 512 x 512 paint surface of the resource store under a fresh GUID. The
// store makes the surface again after a device reset; the object keeps the same surface.
#include <memory>

#include "doc/guid.h"
#include "sprites/particle_geom_array.h"

namespace gw {
class PaintSurface;
}
class DS_GlowEffectCtrl;

class DS_GlowingObj final : public ParticleGeomArray {
 public:
  // `description` must be a DS_GlowEffectCtrl (a clone made for this object). Makes the
  // sprites for its count, has it load its effect and textures, and takes its surface.
  explicit DS_GlowingObj(std::unique_ptr<DS_ABObj_Constructor> description);
  ~DS_GlowingObj() override;

  // Halo into the surface, glow over the scene, sprites on top. Without an effect or a
  // sprite texture nothing is drawn; without a halo texture the sprite texture makes the
  // halo; without a surface the glow is left out.
  void Render(DS_ABRender& renderContext) override;
  // The glow reads the scene drawn before it (and then draws the scene itself): true while
  // the object is visible and has what the glow needs.
  bool NeedsSceneTexture() const override;
  // The frame hook, the sprite clock, the animation clock, every sprite's update, the quads.
  void Update(float objectTime) override;
  // Effect and textures again, the surface again from the store, buffers when missing.
  void PrepareDeviceObjects() override;

  const gw::Guid& SurfaceKey() const { return surfaceKey_; }
  const std::shared_ptr<gw::PaintSurface>& Surface() const { return surface_; }
  // The sprite quads as one indexed mesh of the drawable quads.
  gw::MeshGeometry SpriteMesh() const;

 private:
  DS_GlowEffectCtrl& Glow() const;
  // An effect, a sprite texture, a surface and a device.
  bool CanGlow() const;
  void AcquireSurface();

  gw::Guid surfaceKey_;
  std::shared_ptr<gw::PaintSurface> surface_;
};
