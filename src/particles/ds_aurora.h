#pragma once
// Northern lights: painted spots are tall curtain strips that wave. Three waves run along
// the painted stroke (a spot's phase is its place along the stroke): the first stretches
// the strips' height, the second their brightness and the third sways them sideways.
//
// Block: "DS_Aurora", uint32 version (1), eleven uint32 (each Set): waveClock1,
// waveClock2, waveClock3, period1, period2, period3, amplitude1, amplitude2, amplitude3,
// heightFactor, angle; then the DS_AirBrush block.
//
// Spot values: position, property 0 (life) the phase in pixels along the stroke,
// property 1 the size factor, property 2 the opacity, property 4 the turn in radians.
// A strip is spotSize wide and heightFactor high, both times its size factor.
//
// Each frame, with d = (1, 0, 0) turned by `angle` degrees about z, for every spot:
//   w1 = sin(phase / period1 + clock1) x amplitude1 + 1   (height)
//   w2 = sin(phase / period2 + clock2) x amplitude2 + 1   (opacity)
//   w3 = sin(phase / period3 + clock3) x amplitude3       (sideways, pixels)
// the spot is moved by w3 x d, drawn as RotatedParticleQuad(color, spot, i, spotSize,
// heightFactor x w1, w2 x timeline intensity) and moved back. A period of 0 makes that
// wave the same along the whole stroke.
#include "particles/ds_air_brush.h"

class DS_Aurora final : public DS_AirBrush {
 public:
  DS_Aurora() = default;
  DS_Aurora(const DS_Aurora& other);
  ~DS_Aurora() override;

  GW_DOC_CLASS_NAME(DS_Aurora)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The base binding and one layer, filled at once.
  void BindResources(DS_ParticlesObj& particlesObj) override;
  // The three clocks advance; the layer is filled (see the header comment).
  void Update(float objectTime, DS_ParticlesObj& particlesObj) override;
  // Layer 0 through the render target ("JoinMask"), composed by the blend mode.
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) override;

  // A spot with all five values; then the layer is filled again.
  void AddSpot(const D3DXVECTOR3& point, float spotScale, float alpha, float angle, float phase);
  void AddSpot(const D3DXVECTOR3& point) override { AddSpot(point, 1.0f, 1.0f, 0.0f, 0.0f); }

  // ---- Members (stream order) ----
  MediaSpeedParam waveClock1{30, 0.01f};  // radians per second of each wave
  MediaSpeedParam waveClock2{50, 0.01f};
  MediaSpeedParam waveClock3{20, 0.01f};
  UINTSclaleTo<float> period1{60, 1.0f};  // pixels along the stroke per radian
  UINTSclaleTo<float> period2{40, 1.0f};
  UINTSclaleTo<float> period3{120, 1.0f};
  UINTSclaleTo<float> amplitude1{30, 0.01f};  // share of the height
  UINTSclaleTo<float> amplitude2{50, 0.01f};  // share of the opacity
  UINTSclaleTo<float> amplitude3{10, 1.0f};   // pixels
  UINTSclaleTo<float> heightFactor{200, 1.0f};   // strip height in pixels (times its size)
  UINTSclaleTo<float> angle{0, 1.0f};            // degrees: the direction of the sway

 private:
  void Fill(DS_ParticlesObj& particlesObj);
};
