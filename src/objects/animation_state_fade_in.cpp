/*
 * Enter records the start and places the end fadeIn.Scaled() seconds later; Alpha interpolates
 * between them, e.g. start 10, end 12, t 11 gives 0.5.
 */
#include "objects/animation_state_fade_in.h"

#include "objects/ds_time_line_control.h"

float AnimationState_FadeIn::Alpha(float t) const {
  const float length = endTime - startTime;
  if (!(length > 0.0f)) return 1.0f;
  return (t - startTime) / length;
}

void AnimationState_FadeIn::Enter(float t, const DS_TimeLineControl& timeline) {
  startTime = t;
  endTime = t + timeline.fadeIn.Scaled();
}

int AnimationState_FadeIn::Id() const { return 2; }
