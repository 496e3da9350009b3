#pragma once
// Rotation about a centre: inside the mask the picture turns round the centre, along a
// circle or, squashed, along an ellipse whose axis lies at `axisAngle`. The effect comes
// from the show (the constructor sets no effect link).
//
// Block: "DS_RotationFX", uint32 version (1), uint32 squash (Set), uint32 axisAngle
// (loaded), int32 reverse (loaded), then the DS_CentralBased block.
#include <array>

#include "areafx/ds_central_based.h"

class DS_RotationFX final : public DS_CentralBased {
 public:
  DS_RotationFX();
  DS_RotationFX(const DS_RotationFX& other);
  ~DS_RotationFX() override;

  GW_DOC_CLASS_NAME(DS_RotationFX)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The speed clock, then `turn` = position (negated when reversed), radians.
  void UpdateEffect(float t) override;
  // "coord_transf", "offset", "mix_color", then the picture draw.
  void RenderEffect(DS_ABRender& renderContext) override;

  // (M11, M12, M21, M22) of M = A^-1 x T x A: T turns by `turn` with its element (1, 2)
  // times `squash` and its element (2, 1) divided by it, A turns by `axisDegrees`. A
  // squash that is not positive (the default 0 included) turns along a circle, as 1 does.
  static std::array<float, 4> CoordTransform(float turn, float squash, unsigned axisDegrees);

  float Turn() const { return turn_; }

  UINTSclaleTo<float> squash{0, 0.001f};
  MediaParamT<unsigned> axisAngle{0};
  MediaParamT<int> reverse{0};

 private:
  float turn_ = 0;
};
