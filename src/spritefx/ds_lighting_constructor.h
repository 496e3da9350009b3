#pragma once
// Lightning flashes: a bolt that lights up at a random place of the range, flickers and
// fades within a few frames, then waits a drawn time before the next one. The timeline
// gives the waits (its invisible range, 1 ... 5 s by default, mode 1); the flashes are not
// dimmed by its fade.
//
//   a flash: phase 1, then -6 x frameStep a frame (about 8.3 frames at a step of 0.02);
//            every 0.15 s of sprite clock a coin toss brings it back to 1 (flicker);
//   below 0: dark, and a wait of hiddenDuration.Pick() object seconds is drawn;
//   after the wait: placed anew (turned up to 22.5 degrees either way, mirrored half the
//            time), phase 1.
//
// Block: "DS_LightingConstructor", uint32 version (1), no fields of its own, then the
// "DS_BaseSpriteProp" block.
#include "sprites/ds_particle_system_ctrl.h"

class DS_LightingConstructor : public DS_ParticleSystemCtrl {
 public:
  // The timeline in mode 1 with invisible phases of 1 ... 5 s.
  DS_LightingConstructor();
  DS_LightingConstructor(const DS_LightingConstructor& other) = default;
  ~DS_LightingConstructor() override;

  GW_DOC_CLASS_NAME(DS_LightingConstructor)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // Sized, at a random point of the range, turned and perhaps mirrored; dark (phase 0).
  void InitSprite(Sprite& sprite) override;
  // The flash, its flicker and the wait for the next one.
  void UpdateSprite(Sprite& sprite) override;
  // The colour unchanged: flashes are not dimmed by the timeline.
  uint32_t FadeColor(uint32_t c) const override { return c; }
};
