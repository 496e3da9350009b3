#pragma once
// A speed setting that integrates frame time into a position: the clock that makes
// cameras pan, effects flow and particles move. Scaled() is the speed in position units
// per second. A frame step is capped at kMaxStep seconds, so a stalled frame never jumps.
#include "params/uints_sclale_to.h"

class MediaSpeedParam : public UINTSclaleTo<float> {
 public:
  static constexpr float kMaxStep = 0.2f;

  MediaSpeedParam() = default;
  MediaSpeedParam(unsigned value, float scale, float offset = 0.0f)
      : UINTSclaleTo<float>(value, scale, offset) {}
  // Copies the clock state (step, position, last time) as well.
  MediaSpeedParam(const MediaSpeedParam&) = default;

  // Per-frame update with the time t in seconds. A clock that went backwards restarts
  // from t without moving; a NaN time is ignored.
  void Advance(float t);

  // Accumulated position; never wrapped (owners take it modulo their period).
  float Position() const { return position_; }
  // Position change of the latest Advance.
  float Step() const { return step_; }
  // Time of the latest Advance.
  float LastTime() const { return lastTime_; }

  // Restarting the clock: owners reset position and last time.
  void SetPosition(float position) { position_ = position; }
  void SetLastTime(float t) { lastTime_ = t; }

 private:
  float step_ = 0.0f;
  float position_ = 0.0f;
  float lastTime_ = 0.0f;
};
