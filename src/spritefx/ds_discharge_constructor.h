#pragma once
// A discharge: a static object showing a sheet of crackling frames, jumping to a random
// other frame each time the sheet moves on (at frameRate), so the arcs never repeat in
// order.
//
// Block: "DS_DischargeConstructor", uint32 version (1), no fields of its own, then the
// complete "DS_StatObjConstructor" block (its own name and version).
#include "sprites/ds_stat_obj_constructor.h"

class DS_DischargeConstructor : public DS_StatObjConstructor {
 public:
  static constexpr uint32_t kStaticBlockVersion = 2;
  // Draws of a different frame before giving up and taking the next one.
  static constexpr int kMaxDraws = 64;

  DS_DischargeConstructor() = default;
  DS_DischargeConstructor(const DS_DischargeConstructor& other) = default;
  ~DS_DischargeConstructor() override;

  GW_DOC_CLASS_NAME(DS_DischargeConstructor)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // rand() mod frameCount, drawn again while it equals i; 0 with fewer than 2 frames.
  uint32_t NextFrame(uint32_t i) const override;
};
