#pragma once
// An angular sector: a base angle (the value) and a spread, both in degrees. Angles turn
// clockwise on screen (y grows downwards), so 90 degrees points up.
#include "params/media_param_t.h"

class MediaSector : public MediaParamT<unsigned> {
 public:
  explicit MediaSector(unsigned baseDegrees = 0, unsigned spreadDegrees = 0)
      : MediaParamT<unsigned>(baseDegrees), spread(spreadDegrees) {}
  MediaSector(const MediaSector&) = default;

  // A unit vector at base + u degrees, u uniform in [-spread, spread] (one value of the
  // shared generator): (1, 0, 0) turned about z by 360 - (base + u) degrees.
  D3DXVECTOR3 RandomDirection() const;

  MediaParamT<unsigned> spread;
};
