#pragma once
// Expansion about a centre: inside the mask the picture swells out from the centre and
// draws back in, on a sine or a triangle wave.
//
// Block: "DS_ExpandFX", uint32 version (1), uint32 outAmount (Set), uint32 inAmount (Set),
// int32 sineWave (loaded), then the DS_CentralBased block.
#include "areafx/ds_central_based.h"

class DS_ExpandFX final : public DS_CentralBased {
 public:
  static constexpr int32_t kEffectNumber = 102;

  DS_ExpandFX();
  DS_ExpandFX(const DS_ExpandFX& other);
  ~DS_ExpandFX() override;

  GW_DOC_CLASS_NAME(DS_ExpandFX)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // "amplitude", "center", then the effect over the picture.
  void RenderEffect(DS_ABRender& renderContext) override;

  // The wave c in [-1, 1] at `position`: sin, or a triangle wave of period 2 pi that is -1
  // at whole periods and 1 half-way.
  static float Wave(float position, bool sine);
  // "amplitude": (e, 0) while e > 0, else (0, |e|), with
  // e = intensity x (c x (out + in) / 2 + (out - in) / 2).
  static gw::Vec2 Amplitude(float wave, float out, float in, float intensity);

  UINTSclaleTo<float> outAmount{50, 0.005f};
  UINTSclaleTo<float> inAmount{0, 0.005f};
  MediaParamT<int> sineWave{0};
};
