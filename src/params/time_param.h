#pragma once
// A duration kept in hundredths of a second; Scaled() is seconds (1000 -> 10.0).
#include "params/uints_sclale_to.h"

class TimeParam : public UINTSclaleTo<float> {
 public:
  explicit TimeParam(unsigned hundredths = 0) : UINTSclaleTo<float>(hundredths, 0.01f, 0.0f) {}
  TimeParam(const TimeParam&) = default;
};
