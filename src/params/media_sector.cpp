/*
 * Turns the x unit vector by the base angle plus one random offset within the spread.
 */
#include "params/media_sector.h"

#include "base/random.h"

D3DXVECTOR3 MediaSector::RandomDirection() const {
  const float s = static_cast<float>(spread.Value());
  const float u = gw::randf(-s, s);
  const float d = static_cast<float>(Value()) + u;
  // Base 90 with u = 0 turns by 270 degrees.
  const gw::Matrix rotation = gw::MatrixRotationZ((360.0f - d) * gw::kPi / 180.0f);
  return gw::Vec3TransformNormal({1, 0, 0}, rotation);
}
