#pragma once
// A flower: a static object (one picture standing at the centre of objectRect, optionally
// turned) whose stem sways about its foot. The lean follows a sine of the animation
// clock's position P:
//
//   k = tan(sin(P) x sway degrees);  V axis = (k, 1, 0) turned by the object's rotation;
//   position = centre - U axis x half-height x k        (the foot stays in place)
//
// The timeline dims it only in mode 1.
//
// Block: "DS_FlowerConstructor", uint32 version (1), float32 sway (degrees), then the
// complete "DS_StatObjConstructor" block (its own name and version).
#include "sprites/ds_stat_obj_constructor.h"

class DS_FlowerConstructor : public DS_StatObjConstructor {
 public:
  static constexpr uint32_t kStaticBlockVersion = 2;

  DS_FlowerConstructor() = default;
  DS_FlowerConstructor(const DS_FlowerConstructor& other) = default;
  ~DS_FlowerConstructor() override;

  GW_DOC_CLASS_NAME(DS_FlowerConstructor)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The lean of this frame.
  void UpdateSprite(Sprite& sprite) override;
  // Dimmed by the timeline only in mode 1, else unchanged.
  uint32_t FadeColor(uint32_t c) const override;

  float sway = 1.5f;  // largest lean, degrees
};
