#pragma once
// Displacement: the painted part of the picture swung back and forth along `direction`,
// between -amount and backAmount (a sine, or a noise with waveStyle 1), scaled by the
// timeline intensity.
//
// Block (version 2): "DS_MoveFX", uint32 version, int32 waveStyle (loaded), v >= 2: uint32
// backAmount (Set), then the DS_DirectionBased block. A version-1 block has no backAmount:
// it takes amount's value, scale and offset, so the swing is symmetric.
#include "areafx/ds_direction_based.h"

class DS_MoveFX final : public DS_DirectionBased {
 public:
  DS_MoveFX();
  DS_MoveFX(const DS_MoveFX& other);
  ~DS_MoveFX() override;

  GW_DOC_CLASS_NAME(DS_MoveFX)
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;
  // The speed, then e = -(c (a + b) / 2 + (a - b) / 2) and shift = I e (dx, dy).
  void UpdateEffect(float t) override;
  void RenderEffect(DS_ABRender& renderContext) override;

  const gw::Vec2& Shift() const { return shift_; }

  MediaParamT<int> waveStyle{0};
  UINTSclaleTo<float> backAmount{0, 0.0002f};

 private:
  gw::Vec2 shift_;
};
