/*
 * Runs and draws the single-sprite effect controls. The constructor sizes the sprites from the
 * first picture and the description's count. Update advances the description's clocks and sprites
 * and then refills the quads, and Render hands the mesh to the description's effect.
 */
#include "sprites/ds_fx_obj.h"

#include <utility>

#include "backgrounds/ds_abrender.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "sprites/ds_stat_base_fx_ctrl.h"

DS_FXObj::DS_FXObj(std::unique_ptr<DS_ABObj_Constructor> description) : ParticleGeomArray(std::move(description)) {
  DS_StatBaseFXCtrl& d = Fx();
  // New sprites take the proportions of the first picture, when there is one.
  if (DS_DocResManager* store = CurrentResourceStore()) {
    // Example: a sheet of 4 frames with picture aspect 0.5 gives sprites of aspect 2.0. A frame
    // count of 0 counts as 1.
    const DS_DocResManager::TextureSetRef set =
        d.moduleImage == 1 ? store->GetModuleTextureSet(d.image) : store->GetTextureSet(d.image);
    if (set && !set->empty() && set->aspect > 0) {
      SetSpriteAspect(d.sheet ? set->aspect * static_cast<float>(d.frameCount == 0 ? 1 : d.frameCount) : set->aspect);
    }
  }
  OnSpriteCount(d.spriteCount.Value());
  d.LoadEffect();
}

DS_FXObj::~DS_FXObj() = default;

// Valid only because the description passed in is a DS_StatBaseFXCtrl; the cast is not checked.
DS_StatBaseFXCtrl& DS_FXObj::Fx() const { return static_cast<DS_StatBaseFXCtrl&>(Props()); }

void DS_FXObj::PrepareDeviceObjects() {
  Fx().LoadEffect();
  EnsureBuffers();
}

void DS_FXObj::Update(float objectTime) {
  DS_StatBaseFXCtrl& d = Fx();
  d.Clock(objectTime);
  d.animationSpeed.Advance(objectTime);
  PlaceAgainOncePictureKnown();
  for (Sprite& s : Sprites()) d.UpdateSprite(s);
  FillVertices();
}

gw::MeshGeometry DS_FXObj::SpriteMesh() const {
  gw::MeshGeometry mesh = Quads().mesh;
  // Two triangles per quad, so 5 drawable quads give 10 primitives.
  mesh.primitiveCount = 2 * Quads().quadCount;
  return mesh;
}

void DS_FXObj::Render(DS_ABRender& renderContext) {
  DS_StatBaseFXCtrl& d = Fx();
  if (!d.ApplyEffect(renderContext, *this)) return;
  gw::effect::Effect* effect = d.Effect().get();
  // Nothing is drawn without a loaded effect or without drawable quads, even when ApplyEffect
  // answered true.
  if (effect == nullptr || Quads().quadCount == 0) return;
  renderContext.DrawMeshWithEffect(SpriteMesh(), effect);
}
