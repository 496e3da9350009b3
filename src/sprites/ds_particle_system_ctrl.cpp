#include "sprites/ds_particle_system_ctrl.h"

#include "doc/resource_link.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "sprites/ds_sprite_array_obj.h"

DS_ParticleSystemCtrl::~DS_ParticleSystemCtrl() = default;

std::shared_ptr<DS_ABObj> DS_ParticleSystemCtrl::CreateRuntimeObject() const { return MakeSpriteArray(false); }

std::shared_ptr<DS_ABObj> DS_ParticleSystemCtrl::MakeSpriteArray(bool staticObject) const {
  // The conversion works on the clone, so the description itself stays as it was read.
  std::unique_ptr<DS_ABObj_Constructor> clone = Clone();
  static_cast<DS_ParticleSystemCtrl&>(*clone).PrepareImages();
  auto object = std::make_shared<DS_SpriteArrayObj>(std::move(clone), staticObject);
  object->PrepareDeviceObjects();
  return object;
}

void DS_ParticleSystemCtrl::PrepareImages() {
  if (!image.Name().empty()) return;
  DS_DocResManager* store = CurrentResourceStore();
  if (store != nullptr) {
    // The names are picture files; the store reads them as regular files only.
    std::vector<ResourceLink> links(legacyImageNames.size());
    for (size_t i = 0; i < links.size(); ++i) links[i].path = legacyImageNames[i];
    if (!links.empty()) image.Load(store->ImageLinkFromLinks(links, legacyFrameDurations).Key());
    if (!legacySecondImageName.empty()) {
      ResourceLink second;
      second.path = legacySecondImageName;
      secondImage.Load(store->ImageLinkFromLink(second).Key());
    }
  }
  legacyImageNames.clear();
  legacyFrameDurations.clear();
}
