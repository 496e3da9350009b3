/*
 * Picks a random point in the axis-aligned box spanned by corners 0 and 3.
 */
#include "params/media_quad.h"

#include "base/random.h"

D3DXVECTOR3 MediaQuad::RandomPoint() const {
  const D3DXVECTOR3& a = corner[0].Value();
  const D3DXVECTOR3& b = corner[3].Value();
  const float y = gw::randf(a.y, b.y);
  const float x = gw::randf(a.x, b.x);
  return {x, y, 0.0f};
}
