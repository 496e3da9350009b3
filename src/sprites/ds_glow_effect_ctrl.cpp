/*
 * Glow description that keeps its effect, halo texture and sprite texture loaded together. It
 * builds its DS_GlowingObj and writes its glow settings ahead of the nested effect block.
 */
#include "sprites/ds_glow_effect_ctrl.h"

#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "objects/base_block.h"
#include "params/param_archive.h"
#include "sprites/ds_glowing_obj.h"

namespace {

// The first texture of the link's set, or null when there is no store, no set or an empty set.
gw::gfx::TexturePtr CurrentTexture(const DS_ImageFileLink& link) {
  DS_DocResManager* store = CurrentResourceStore();
  if (store == nullptr) return nullptr;
  const DS_DocResManager::TextureSetRef set = store->GetTextureSet(link);
  return set && !set->empty() ? set->textures.front() : nullptr;
}

}  // namespace

DS_GlowEffectCtrl::DS_GlowEffectCtrl(const DS_GlowEffectCtrl& other)
    : DS_FXParticleSystemCtrl(other),
      glowColor(other.glowColor),
      glowAmount(other.glowAmount),
      haloTexture_(other.haloTexture_),
      spriteTexture_(other.spriteTexture_) {}

DS_GlowEffectCtrl::~DS_GlowEffectCtrl() = default;

std::shared_ptr<DS_ABObj> DS_GlowEffectCtrl::CreateRuntimeObject() const {
  std::unique_ptr<DS_ABObj_Constructor> clone = Clone();
  // The images are prepared on the clone before DS_GlowingObj's constructor loads the textures, so
  // legacy picture names are already links by then.
  static_cast<DS_GlowEffectCtrl&>(*clone).PrepareImages();
  auto object = std::make_shared<DS_GlowingObj>(std::move(clone));
  object->PrepareDeviceObjects();
  return object;
}

void DS_GlowEffectCtrl::LoadEffect() {
  DS_FXParticleSystemCtrl::LoadEffect();
  // Both textures are replaced on every load, so a link that no longer resolves leaves null
  // behind.
  haloTexture_ = CurrentTexture(secondImage);
  spriteTexture_ = CurrentTexture(image);
}

void DS_GlowEffectCtrl::SerializeGlowBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "glow", u"DS_GlowEffectCtrl", kGlowBlockVersion, [this, &ar](uint32_t) {
    gw::ArchiveLoad(ar, "glowColor", glowColor);
    gw::ArchiveSet(ar, "glowAmount", glowAmount);
    SerializeFxControlBlock(ar);
  });
}
