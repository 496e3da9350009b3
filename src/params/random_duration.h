#pragma once
// A duration that is either fixed (the minimum) or drawn between a minimum and a maximum,
// both in hundredths of a second. A plain group of parameters kept by scene objects.
#include "params/media_param_t.h"

struct RandomDuration {
  MediaParamT<unsigned> minimum;
  MediaParamT<unsigned> maximum;
  bool random = false;

  // Seconds. Random: (minimum + rand() mod (maximum - minimum + 1)) x 0.01, one value of
  // the shared generator drawn. A maximum below the minimum is an empty range: the
  // minimum, and nothing is drawn.
  float Pick() const;
};
