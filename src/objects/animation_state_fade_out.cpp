/*
 * Enter records the start and places the end fadeOut.Scaled() seconds later; Alpha falls linearly,
 * e.g. start 10, end 12, t 11.5 gives 0.25.
 */
#include "objects/animation_state_fade_out.h"

#include "objects/ds_time_line_control.h"

float AnimationState_FadeOut::Alpha(float t) const {
  const float length = endTime - startTime;
  if (!(length > 0.0f)) return 0.0f;
  return 1.0f - (t - startTime) / length;
}

void AnimationState_FadeOut::Enter(float t, const DS_TimeLineControl& timeline) {
  startTime = t;
  endTime = t + timeline.fadeOut.Scaled();
}

int AnimationState_FadeOut::Id() const { return 3; }
