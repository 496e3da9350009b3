#pragma once
// Painted spots drawn with an image of the show's own (a picture or an image sequence that
// plays on a clock of its own): every spot shows the image's current frame, as tall as the
// image is for its width.
//
// Block: "DS_CustomAirBrush", uint32 version (1), image link (string, int64), uint32
// animationClock (Set), then the DS_AirBrush block.
#include "particles/ds_air_brush.h"

class DS_CustomAirBrush final : public DS_AirBrush {
 public:
  // Spot height over width is taken from the image, within these bounds (an image of a
  // single row or column would make a needle).
  static constexpr float kMinAspect = 1.0f / 64.0f;
  static constexpr float kMaxAspect = 64.0f;

  DS_CustomAirBrush() = default;
  DS_CustomAirBrush(const DS_CustomAirBrush& other);
  ~DS_CustomAirBrush() override;

  GW_DOC_CLASS_NAME(DS_CustomAirBrush)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The base binding; the image's frames (a module key through the module's sequence
  // lookup); spotAspect from the image; one layer with the spots.
  void BindResources(DS_ParticlesObj& particlesObj) override;
  // The clock advances and the image's frame follows its accumulated position; the spots
  // are filled again, faded by the timeline.
  void Update(float objectTime, DS_ParticlesObj& particlesObj) override;
  // Layer 0 with the blend mode and the image's current frame.
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) override;

  const gw::ParticleTextureSet& Frames() const { return frames_; }

  // ---- Members (stream order) ----
  DS_ImageFileLink image;
  MediaSpeedParam animationClock{100, 0.01f};  // 100 = the image plays in real time

 private:
  gw::ParticleTextureSet frames_;
};
