/*
 * Implements the discharge object: its own block only wraps the static object's block, and
 * NextFrame picks the frame the sheet moves to.
 */
#include "spritefx/ds_discharge_constructor.h"

#include "base/random.h"
#include "doc/register_classes.h"
#include "objects/base_block.h"

DS_DischargeConstructor::~DS_DischargeConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_DischargeConstructor::Clone() const {
  return std::make_unique<DS_DischargeConstructor>(*this);
}

void DS_DischargeConstructor::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  // The static block is written inside this one under its own name and version 2.
  gw::BaseBlock(ar, "static", u"DS_StatObjConstructor", kStaticBlockVersion,
                [this, &ar](uint32_t version) { DS_StatObjConstructor::Serialize(ar, version); });
}

uint32_t DS_DischargeConstructor::NextFrame(uint32_t i) const {
  // With 0 or 1 frames there is no other frame to pick, and this also keeps the modulo below from
  // dividing by zero.
  if (frameCount < 2) return 0;
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    const auto frame = static_cast<uint32_t>(gw::rand()) % frameCount;
    if (frame != i) return frame;
  }
  // After 64 draws that all hit i, the following frame is taken, e.g. i 3 of 4 frames gives 0. The
  // 64-bit sum keeps i = UINT32_MAX from wrapping.
  return static_cast<uint32_t>((uint64_t{i} + 1) % frameCount);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_DischargeConstructor)
