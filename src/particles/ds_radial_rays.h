#pragma once
// Radial rays: rayCount rays around `position`, turning with a clock. Each ray is one quad
// from the centre outwards, rayLength long and rayWidth wide, in `color`; with randomRays
// set their lengths and the gaps between them vary, replayed from `seed` every frame so
// the pattern stays the same while it turns.
//
// Block: "DS_RadialRays", uint32 version (1, not examined), uint32 rayLength, rayWidth,
// rayCount, int32 textureIndex, int32 randomRays, uint32 seed, variation, turnSpeed,
// int32 turnMode, uint32 fadeMin, swing, then the DS_StaticGenerator block.
//
// Turning: with p the turn clock's position the rays are turned by p (turnMode 0), -p (1)
// or sin(p) x swing (2) radians. Fading by the timeline intensity I, with f = I x (1 -
// fadeMin) + fadeMin: fade style 0 shortens and narrows the rays by f, fade style 1 lowers
// their alpha by f.
#include "params/media_speed_param.h"
#include "particles/ds_static_generator.h"

class DS_RadialRays final : public DS_StaticGenerator {
 public:
  // The most rays drawn; a larger rayCount draws this many.
  static constexpr uint32_t kMaxRays = 16384;

  DS_RadialRays();
  DS_RadialRays(const DS_RadialRays& other);
  ~DS_RadialRays() override;

  GW_DOC_CLASS_NAME(DS_RadialRays)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The base binding, the render target, one layer, then the rays.
  void BindResources(DS_ParticlesObj& particlesObj) override;
  // The turn clock advances and gives the turn.
  void Update(float objectTime, DS_ParticlesObj& particlesObj) override;
  // The rays are built, then layer 0 is drawn with the blend mode and the current frame
  // of texture set textureIndex.
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) override;

  // Writes the rays into layer 0. With randomRays set the shared generator is seeded
  // with `seed` for the build and given back its state afterwards, so the rest of the
  // show draws the same numbers whether or not the rays were built.
  void BuildRays(DS_ParticlesObj& particlesObj);

  // The turn of the latest Update, radians.
  float TurnAngle() const { return turnAngle_; }

  // ---- Members (stream order; all 0 by default) ----
  MediaParamT<unsigned> rayLength{0};            // pixels
  MediaParamT<unsigned> rayWidth{0};             // pixels
  MediaParamT<unsigned> rayCount{0};
  MediaParamT<int> textureIndex{0};              // the texture set drawn
  MediaParamT<int> randomRays{0};
  MediaParamT<unsigned> seed{0};
  UINTSclaleTo<float> variation{0, -0.01f, 1.0f};  // the smallest ray factor
  MediaSpeedParam turnSpeed{0, 1.0f};              // radians per second
  MediaParamT<int> turnMode{0};
  UINTSclaleTo<float> fadeMin{0, -0.01f, 1.0f};    // the factor left at intensity 0
  UINTSclaleTo<float> swing{0, 1.0f};              // radians (turnMode 2)

 private:
  float turnAngle_ = 0;
};
