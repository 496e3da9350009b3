#pragma once
// A plant: one textured rectangle (the single-rectangle generator's) that sways, drawn by
// a warping effect ("Main") that bends the picture with the sway clock.
//
// Block: "DS_Plant", uint32 version (1), uint32 swayClock, frequency, WMagnitude,
// BMagnitude, then the DS_SingleRectGN block.
//
// The effect gets "Texture" (the current frame of texture set 0), the floats "Time" (the
// sway clock's accumulated position), "Frequency", "WMagnitude" (the sway of the whole
// plant), "BMagnitude" (the ripple of its parts) and float4 "color" = (1, 1, 1, timeline
// intensity). Without an effect the rectangle is drawn still, over the scene.
#include "particles/ds_single_rect_gn.h"

class DS_Plant final : public DS_SingleRectGN {
 public:
  DS_Plant();
  DS_Plant(const DS_Plant& other);
  ~DS_Plant() override;

  GW_DOC_CLASS_NAME(DS_Plant)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // Only the sway clock advances.
  void Update(float objectTime, DS_ParticlesObj& particlesObj) override;
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) override;

  // The opacity handed to the effect: the timeline intensity.
  float Opacity() const;

  // ---- Members (stream order; the rectangle follows in the base block) ----
  MediaSpeedParam swayClock{0, 0.02f};          // 50 = real time
  UINTSclaleTo<float> frequency{0, 0.1f};       // sways per unit of the sway clock
  UINTSclaleTo<float> wMagnitude{0, 0.002f};    // "WMagnitude"
  UINTSclaleTo<float> bMagnitude{0, 0.002f};    // "BMagnitude"
};
