#pragma once
// Under-water wobble: the picture swayed by two crossing sine waves. The timeline
// intensity is not used.
//
// Block (version 1): "DS_UnderwaterFX", uint32 version, uint32 amplitude, wavelength
// (Set), then the DS_FX_Constructor block.
#include "areafx/ds_fx_constructor.h"

class DS_UnderwaterFX final : public DS_FX_Constructor {
 public:
  DS_UnderwaterFX();
  DS_UnderwaterFX(const DS_UnderwaterFX& other);
  ~DS_UnderwaterFX() override;

  GW_DOC_CLASS_NAME(DS_UnderwaterFX)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;
  void RenderEffect(DS_ABRender& renderContext) override;
  // The under-water background's use: the whole scene texture swayed, no mask (technique
  // "AsEffect" over the picture quad, opaque). Nothing without an effect.
  void DrawWholeFrame(DS_ABRender& renderContext);

  UINTSclaleTo<float> amplitude{50, 0.000125f};
  UINTSclaleTo<float> wavelength{50, 0.002f, 0.001f};

 private:
  // "frequency", "amplitude" and "time" from the members and the speed clock.
  void SetWaveParameters(const DS_ABRender& renderContext);
};
