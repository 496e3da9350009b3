#pragma once
// The run-time part of a timeline: its clocks and the fade-state machine of mode 1,
//
//   invisible -> fading in -> steady -> fading out -> invisible -> ...
//
// Never stored; a copied timeline gets a fresh cycle.
#include <array>
#include <memory>

#include "objects/animation_state.h"

class StateCycle {
 public:
  StateCycle();
  StateCycle(const StateCycle&) = delete;
  StateCycle& operator=(const StateCycle&) = delete;
  ~StateCycle();

  // Clocks to 0, every state's end time to 0, the invisible state current.
  void Reset();
  // Moves to the next state when t is strictly past the current one's end time; at most
  // one transition per call.
  void Step(float t, const DS_TimeLineControl& timeline);

  const AnimationState& Current() const { return *states_[current_]; }
  const AnimationState& State(int position) const { return *states_[position]; }

  float lastTime = 0;    // show time of the latest Advance, seconds
  float objectTime = 0;  // accumulated object time, seconds

 private:
  // In cycle order: invisible, fading in, steady, fading out.
  std::array<std::unique_ptr<AnimationState>, 4> states_;
  int current_ = 0;
};
