#pragma once
// An image sequence in one fixed rectangle, played forwards or backwards on a frame clock
// of its own and faded with the timeline. The rectangle is written once, when resources
// are bound; every frame only the sequence steps. It draws through its effect (by default
// the built-in effect 116, technique "Blend_Normal"), which takes the frame as "Texture"
// and the colour with the faded opacity as "Color"; without an effect nothing is drawn.
//
// Block: "DS_StaticAnimation", uint32 version (1), uint32 frameClock (Set), int32
// playBackwards, then the DS_SingleRectGN block.
#include "particles/ds_single_rect_gn.h"

class DS_StaticAnimation final : public DS_SingleRectGN {
 public:
  static constexpr int64_t kEffectNumber = 116;

  DS_StaticAnimation();
  DS_StaticAnimation(const DS_StaticAnimation& other);
  ~DS_StaticAnimation() override;

  GW_DOC_CLASS_NAME(DS_StaticAnimation)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The frame clock advances with the object time; texture set 0 steps (backwards when
  // playBackwards is set) by the clock's position. No particles run.
  void Update(float objectTime, DS_ParticlesObj& particlesObj) override;
  // "Blend_Normal" with "Texture" = the current frame and "Color" = (R, G, B, I x A) / 255
  // (I the timeline intensity, A the colour's alpha byte), then the rectangle.
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) override;

  // The frame shown now (0 without texture set 0).
  size_t CurrentFrameIndex() const;

  MediaSpeedParam frameClock{0, 0.01f};  // 100 = real time
  MediaParamT<int> playBackwards{0};
};
