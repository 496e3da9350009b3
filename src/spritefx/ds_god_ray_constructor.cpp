#include "spritefx/ds_god_ray_constructor.h"

#include <cmath>

#include "base/random.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "sprites/picture_size.h"

DS_GodRayConstructor::~DS_GodRayConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_GodRayConstructor::Clone() const {
  return std::make_unique<DS_GodRayConstructor>(*this);
}

void DS_GodRayConstructor::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveLoad(ar, "slantAngle", slantAngle);
  SerializeSpriteBlock(ar);
}

float DS_GodRayConstructor::SlantSlope(unsigned angleDegrees) {
  const float angle = static_cast<float>(angleDegrees);
  const float a = (angleDegrees <= 179 ? 180.0f - angle : 360.0f - angle) * 2.0f * 3.1415927f / 360.0f;
  const float slope = 1.0f / std::tan(a);
  if (!(slope >= -kMaxSlope)) return -kMaxSlope;  // NaN too
  return slope > kMaxSlope ? kMaxSlope : slope;
}

void DS_GodRayConstructor::InitSprite(Sprite& s) {
  const float height = gw::SpritePictureSize().y;
  s.position.x = gw::randf(RangeLeft(), RangeRight());
  // Centred on the range (the half-height of the range alone would put a ray meant for
  // the lower part of the picture into its upper part).
  s.position.y = (RangeTop() + RangeBottom()) / 2;
  s.position.z = 0;
  s.velocity = {gw::randf(-10, 10), 0, 0};
  s.halfWidth = static_cast<float>(spriteSize.Value()) / 2;
  s.halfHeight = height / 2;
  s.axisU = {1, 0, 0};
  s.axisV = {SlantSlope(slantAngle.Value()), 1, 0};
  s.phase = gw::randf(0, 1);
  SpriteColor(s);
}

void DS_GodRayConstructor::UpdateSprite(Sprite& s) {
  if (spriteClock - s.lastChange > 0.25f) {
    s.lastChange = spriteClock;
    if ((gw::rand() & 1) != 0) s.velocity.x = gw::randf(-10, 10);
  }
  // Over hours of play the random drift would carry a ray out of the picture.
  if (s.position.x < RangeLeft()) {
    s.velocity.x = std::fabs(s.velocity.x);
  } else if (s.position.x > RangeRight()) {
    s.velocity.x = -std::fabs(s.velocity.x);
  }
  s.position.x += frameStep * s.velocity.x;
  s.position.y += frameStep * s.velocity.y;
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_GodRayConstructor)
