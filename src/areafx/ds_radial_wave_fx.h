#pragma once
// Rings of waves round a centre, running outwards or inwards.
//
// Block: "DS_RadialWaveFX", uint32 version (2); v >= 2: uint32 amplitude, wavelength,
// ringScale (each Set), int32 outward (loaded); then the DS_CentralBased block. A version-1
// block carries none of the four: they keep their defaults.
#include "areafx/ds_central_based.h"

class DS_RadialWaveFX final : public DS_CentralBased {
 public:
  static constexpr int32_t kEffectNumber = 103;

  DS_RadialWaveFX();
  DS_RadialWaveFX(const DS_RadialWaveFX& other);
  ~DS_RadialWaveFX() override;

  GW_DOC_CLASS_NAME(DS_RadialWaveFX)
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // "bg_scale_factor", "center", "frequency", "amplitude", "time", then the picture draw.
  void RenderEffect(DS_ABRender& renderContext) override;

  // "time": 0.08 x position, negative unless the rings run outwards.
  float Time() const { return speed.Position() * (outward.Value() != 0 ? 0.08f : -0.08f); }

  UINTSclaleTo<float> amplitude{0, 0.00025f};
  UINTSclaleTo<float> wavelength{0, 0.0001f, 0.001f};  // never below 0.001
  UINTSclaleTo<float> ringScale{0, 1.0f, 25.0f};      // never below 25
  MediaParamT<int> outward{0};
};
