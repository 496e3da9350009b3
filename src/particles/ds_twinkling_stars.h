#pragma once
// Stars painted over the picture that twinkle: each painted spot flickers between its own
// size and up to one and a half times it, at random moments (PTwinkle on its size), on a
// clock of its own.
//
// Block: "DS_TwinklingStars", uint32 version (1), uint32 twinkleClock (Set), then the
// DS_AirBrush block.
#include "particles/ds_air_brush.h"

class DS_TwinklingStars final : public DS_AirBrush {
 public:
  DS_TwinklingStars() = default;
  DS_TwinklingStars(const DS_TwinklingStars& other);
  ~DS_TwinklingStars() override;

  GW_DOC_CLASS_NAME(DS_TwinklingStars)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The airbrush binding, then every spot twinkles (its processes replaced by one
  // PTwinkle on its size, with its size as the base).
  void BindResources(DS_ParticlesObj& particlesObj) override;
  // The clock advances; every spot's processes run with its step (spots never die); the
  // spots are filled again.
  void Update(float objectTime, DS_ParticlesObj& particlesObj) override;

  // A spot of `spotScale` (its size factor) with a random opacity 0.5 + 0.5 x rand() /
  // 32767 and its twinkle; then the layer is filled again.
  void AddSpot(const D3DXVECTOR3& point, float spotScale);
  void AddSpot(const D3DXVECTOR3& point) override { AddSpot(point, 1.0f); }

  MediaSpeedParam twinkleClock{0, 0.01f, 1.0f};  // value 0 = real time
};
