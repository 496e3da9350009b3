#pragma once
// Pulsing light: the painted part of the picture brightened by a pulse (style 0 a smooth
// sine, 1 blinking, 2 and more a flicker), scaled by brightness and the timeline intensity.
//
// Block (version 1): "DS_LightFX", uint32 version, uint32 brightness (Set), int32
// pulseStyle (loaded), then the DS_FX_Constructor block.
#include "areafx/ds_fx_constructor.h"

class DS_LightFX final : public DS_FX_Constructor {
 public:
  DS_LightFX();
  DS_LightFX(const DS_LightFX& other);
  ~DS_LightFX() override;

  GW_DOC_CLASS_NAME(DS_LightFX)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;
  void RenderEffect(DS_ABRender& renderContext) override;

  // The pulse value v of the current position.
  float Pulse() const;
  // "multiplier" = intensity x brightness x v.
  float Multiplier() const;

  UINTSclaleTo<float> brightness{40, 0.01f};
  MediaParamT<int> pulseStyle{0};
};
