/*
 * Describes an effect sprite set at a fixed position. The default constructor centres it on the
 * picture, and the copy keeps position and size. CreateRuntimeObject wraps a clone in a DS_FXObj
 * and prepares its device objects. The block reader loads its own fields before the base effect
 * block.
 */
#include "sprites/ds_stat_base_fx_ctrl.h"

#include "objects/base_block.h"
#include "params/param_archive.h"
#include "sprites/ds_fx_obj.h"
#include "sprites/picture_size.h"

DS_StatBaseFXCtrl::DS_StatBaseFXCtrl() {
  const gw::Vec2 size = gw::SpritePictureSize();
  // With no picture size known, SpritePictureSize gives (0, 0), so the centre starts at the
  // origin.
  position.Load({size.x / 2, size.y / 2, 0});
}

DS_StatBaseFXCtrl::DS_StatBaseFXCtrl(const DS_StatBaseFXCtrl& other)
    : DS_BaseFXCtrl(other), position(other.position), height(other.height), width(other.width) {}

DS_StatBaseFXCtrl::~DS_StatBaseFXCtrl() = default;

std::shared_ptr<DS_ABObj> DS_StatBaseFXCtrl::CreateRuntimeObject() const {
  std::unique_ptr<DS_ABObj_Constructor> clone = Clone();
  // The images are prepared on the clone, which the new object owns, so this const description is
  // left unchanged.
  static_cast<DS_StatBaseFXCtrl&>(*clone).PrepareImages();
  auto object = std::make_shared<DS_FXObj>(std::move(clone));
  object->PrepareDeviceObjects();
  return object;
}

void DS_StatBaseFXCtrl::SerializeStatFxBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "statFx", u"DS_StatBaseFXCtrl", kStatFxBlockVersion, [this, &ar](uint32_t version) {
    gw::ArchiveLoad(ar, "position", position);
    // For version-1 blocks, height and width are not read and keep their current values.
    if (version >= 2) {
      gw::ArchiveLoad(ar, "height", height);
      gw::ArchiveLoad(ar, "width", width);
    }
    SerializeBaseFxBlock(ar);
  });
}
