#pragma once
// Perspective swing about a line through a centre, like a flag or a door: inside the mask
// the picture is squeezed towards the line as if the surface tilted away and back. Drawn
// over its region. The effect comes from the show.
//
// Block: "DS_PerspectiveFX", uint32 version (1), uint32 depth, swing (each Set), int32
// swingStyle (loaded), then the DS_LineBased block.
#include "areafx/ds_line_based.h"

class DS_PerspectiveFX final : public DS_LineBased {
 public:
  DS_PerspectiveFX();
  DS_PerspectiveFX(const DS_PerspectiveFX& other);
  ~DS_PerspectiveFX() override;

  GW_DOC_CLASS_NAME(DS_PerspectiveFX)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The line-based binding, then the 3 x 3 region grid.
  void BindResources(const gw::PaintSurface* surface) override;
  // The line parameters, "amplitude" and "p_amplitude", then the region draw.
  void RenderEffect(DS_ABRender& renderContext) override;

  struct Amplitudes {
    float amplitude = 0;    // f + (1 - g)(1 - f) - 1: the squeeze, <= 0
    float pAmplitude = 0;  // the squeeze's change along the line
  };
  // With f = 1 / depth, e = intensity x sin(position), g = e^2 and l = intensity x swing:
  // p_amplitude = e l (style 2), -g l (style 1), g l (otherwise).
  static Amplitudes ComputeAmplitudes(float position, float depth, float swing, int style, float intensity);

  UINTSclaleTo<float> depth{0, 0.002f, 1.0f};  // never below 1
  UINTSclaleTo<float> swing{0, 10.0f};
  MediaParamT<int> swingStyle{0};
};
