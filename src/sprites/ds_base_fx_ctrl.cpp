/*
 * Writes the effect-control block wrapped in an empty DS_BaseFXCtrl block of version
 * kBaseFxBlockVersion.
 */
#include "sprites/ds_base_fx_ctrl.h"

#include "objects/base_block.h"

DS_BaseFXCtrl::~DS_BaseFXCtrl() = default;

void DS_BaseFXCtrl::SerializeBaseFxBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "baseFx", u"DS_BaseFXCtrl", kBaseFxBlockVersion,
                [this, &ar](uint32_t) { SerializeFxControlBlock(ar); });
}
