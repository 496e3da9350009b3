/*
 * In the steady state alpha is always 1, and the state ends visibleDuration.Pick() after the time
 * it is entered.
 */
#include "objects/animation_state.h"

#include "objects/ds_time_line_control.h"

AnimationState::~AnimationState() = default;

float AnimationState::Alpha(float) const { return 1.0f; }

void AnimationState::Enter(float t, const DS_TimeLineControl& timeline) {
  endTime = t + timeline.visibleDuration.Pick();
}

int AnimationState::Id() const { return 0; }
