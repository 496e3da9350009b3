#pragma once
// The hidden phase of the fade-state cycle: intensity 0 for a drawn hidden duration.
#include "objects/animation_state.h"

class AnimationState_Invisible : public AnimationState {
 public:
  float Alpha(float t) const override;
  void Enter(float t, const DS_TimeLineControl& timeline) override;
  int Id() const override;
};
