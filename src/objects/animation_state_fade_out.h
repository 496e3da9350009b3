#pragma once
// The fade-out phase: intensity falls linearly from 1 at startTime to 0 at endTime.
#include "objects/animation_state.h"

class AnimationState_FadeOut : public AnimationState {
 public:
  // A fade of zero length is complete at once: 0.
  float Alpha(float t) const override;
  void Enter(float t, const DS_TimeLineControl& timeline) override;
  int Id() const override;

  float startTime = 0;
};
