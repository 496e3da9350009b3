#pragma once
// The fade-in phase: intensity rises linearly from 0 at startTime to 1 at endTime.
#include "objects/animation_state.h"

class AnimationState_FadeIn : public AnimationState {
 public:
  // A fade of zero length is complete at once: 1.
  float Alpha(float t) const override;
  void Enter(float t, const DS_TimeLineControl& timeline) override;
  int Id() const override;

  float startTime = 0;
};
