/*
 * Draws vectors of a given length at random angles from the shared generator, first a turn about
 * z, then, for spatial directions, a turn about y.
 */
#include "params/random_vectors.h"

#include "base/random.h"

namespace {

float Radians(float degrees) { return degrees * gw::kPi / 180.0f; }

}  // namespace

D3DXVECTOR3 RandomVectorInRange(float length, float fromDegrees, float toDegrees) {
  const float angle = gw::randf(fromDegrees, toDegrees);
  return gw::Vec3TransformCoord({length, 0, 0}, gw::MatrixRotationZ(Radians(angle)));
}

D3DXVECTOR3 RandomSpatialDirection(float length) {
  // The planar draw must stay first so its angle takes the earlier generator value.
  const D3DXVECTOR3 planar = RandomVectorInRange(length, 0.0f, 360.0f);
  const float angle = gw::randf(0.0f, 360.0f);
  return gw::Vec3TransformCoord(planar, gw::MatrixRotationY(Radians(angle)));
}
