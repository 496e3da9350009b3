#pragma once
// A rate per second (Scaled()) plus the time of the last count, for owners that emit a
// whole number of things per frame and let the fraction accumulate.
#include <cstdint>

#include "params/uints_sclale_to.h"

class PerSecondCounter : public UINTSclaleTo<float> {
 public:
  PerSecondCounter() = default;
  PerSecondCounter(unsigned value, float scale, float offset = 0.0f)
      : UINTSclaleTo<float>(value, scale, offset) {}
  PerSecondCounter(const PerSecondCounter&) = default;

  // count = trunc(rate x (t - last count time)); a non-zero count moves the last count
  // time to t, a zero count lets the fraction keep accumulating. The count saturates at
  // the 32-bit range and a NaN counts 0.
  int32_t Count(float t);

  float LastCountTime() const { return lastCountTime_; }
  void SetLastCountTime(float t) { lastCountTime_ = t; }

 private:
  float lastCountTime_ = 0.0f;
};
