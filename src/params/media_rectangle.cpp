#include "params/media_rectangle.h"

#include "params/screen_mapping.h"

bool MediaRectangle::Contains(float x, float y) const {
  const gw::Vec2 p = gw::CurrentScreenMapping().TargetToPicture({x, y});
  // Compared as doubles: every int32 edge is exact there.
  const double px = p.x, py = p.y;
  return left.Value() <= px && px <= right.Value() && top.Value() <= py && py <= bottom.Value();
}
