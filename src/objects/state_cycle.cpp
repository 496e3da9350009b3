/*
 * Owns the four fade states in cycle order and walks through them. Reset zeroes every end time, so
 * the first Step with t > 0 moves from invisible to fading in and calls its Enter.
 */
#include "objects/state_cycle.h"

#include "objects/animation_state_fade_in.h"
#include "objects/animation_state_fade_out.h"
#include "objects/animation_state_invisible.h"

StateCycle::StateCycle()
    : states_{std::make_unique<AnimationState_Invisible>(),
              std::make_unique<AnimationState_FadeIn>(), std::make_unique<AnimationState>(),
              std::make_unique<AnimationState_FadeOut>()} {}

StateCycle::~StateCycle() = default;

void StateCycle::Reset() {
  lastTime = 0;
  objectTime = 0;
  for (auto& state : states_) state->endTime = 0;
  current_ = 0;
}

void StateCycle::Step(float t, const DS_TimeLineControl& timeline) {
  // The negated comparison also returns when t is NaN, so no transition happens on such a frame.
  if (!(t > states_[current_]->endTime)) return;
  current_ = (current_ + 1) % static_cast<int>(states_.size());
  states_[current_]->Enter(t, timeline);
}
