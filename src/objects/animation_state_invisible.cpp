/*
 * In the hidden state alpha is always 0, and the state lasts hiddenDuration.Pick() from the time
 * it is entered.
 */
#include "objects/animation_state_invisible.h"

#include "objects/ds_time_line_control.h"

float AnimationState_Invisible::Alpha(float) const { return 0.0f; }

void AnimationState_Invisible::Enter(float t, const DS_TimeLineControl& timeline) {
  endTime = t + timeline.hiddenDuration.Pick();
}

int AnimationState_Invisible::Id() const { return 1; }
