#pragma once
// Bending about a centre, like a plant in the wind: inside the mask the picture turns round
// the centre by an angle that swings between `bendA` and -`bendB`, the far parts more than
// the near ones. Drawn over its region. The effect comes from the show.
//
// Block: "DS_BendFX", uint32 version (1), uint32 bendA, bendB, bendStrength (each Set),
// int32 wobble (loaded), then the DS_CentralBased block.
#include "areafx/ds_central_based.h"

class DS_BendFX final : public DS_CentralBased {
 public:
  DS_BendFX();
  DS_BendFX(const DS_BendFX& other);
  ~DS_BendFX() override;

  GW_DOC_CLASS_NAME(DS_BendFX)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The base's binding, then the 3 x 3 region grid.
  void BindResources(const gw::PaintSurface* surface) override;
  // The speed clock, then the bend angle.
  void UpdateEffect(float t) override;
  // "Center" and the common parameters, "Angle" (intensity x angle), "Bend", then the
  // region draw.
  void RenderEffect(DS_ABRender& renderContext) override;

  // sin(position) x (a + b) / 2 + (a - b) / 2, and with `wobble` 1 that plus itself times
  // sin(N(50 x position, 75, 0.5, 3)) (fractal value noise).
  static float BendAngle(float position, float a, float b, int wobble);
  float Angle() const { return angle_; }

  UINTSclaleTo<float> bendA{0, 0.002f};
  UINTSclaleTo<float> bendB{0, 0.002f};
  UINTSclaleTo<float> bendStrength{0, 0.02f};
  MediaParamT<int> wobble{0};

 private:
  float angle_ = 0;
};
