#pragma once
// The steady state of a timeline's fade-state cycle, and the base of the other three
// states (invisible, fading in, fading out). Times are show-time seconds.
class DS_TimeLineControl;

class AnimationState {
 public:
  AnimationState() = default;
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;
  virtual ~AnimationState();

  // The intensity at time t while this state is current.
  virtual float Alpha(float t) const;
  // The state becomes current at time t and sets its times from the timeline's settings.
  virtual void Enter(float t, const DS_TimeLineControl& timeline);
  // 0 steady, 1 invisible, 2 fading in, 3 fading out.
  virtual int Id() const;

  // The state is left on the first step whose time is strictly greater than this.
  float endTime = 0;
};
