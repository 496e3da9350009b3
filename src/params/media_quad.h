#pragma once
// A quadrilateral region given by four corners (x, y, z). Corner 0 and corner 3 are
// opposite corners; RandomPoint spans the box between them.
#include "params/media_param.h"
#include "params/media_param_t.h"

class MediaQuad : public MediaParam {
 public:
  MediaQuad() = default;
  MediaQuad(const MediaQuad&) = default;

  // (x, y, 0) with y = randf(corner 0 y, corner 3 y) drawn first, then
  // x = randf(corner 0 x, corner 3 x).
  D3DXVECTOR3 RandomPoint() const;

  MediaParamTB<D3DXVECTOR3> corner[4];
};
