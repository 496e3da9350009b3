#pragma once
// A rate counter for owners that randomise their counting; same data as PerSecondCounter.
#include "params/per_second_counter.h"

class PerSecondCounterRnd : public PerSecondCounter {
 public:
  using PerSecondCounter::PerSecondCounter;
  PerSecondCounterRnd() = default;
  PerSecondCounterRnd(const PerSecondCounterRnd&) = default;
};
