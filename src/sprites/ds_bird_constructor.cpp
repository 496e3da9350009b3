/*
 * Birds reuse the fish's movement and block, then enforce minimum speeds on both axes every frame.
 */
#include "sprites/ds_bird_constructor.h"

#include <cmath>

#include "base/random.h"
#include "doc/register_classes.h"
#include "objects/base_block.h"

DS_BirdConstructor::~DS_BirdConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_BirdConstructor::Clone() const {
  return std::make_unique<DS_BirdConstructor>(*this);
}

void DS_BirdConstructor::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::BaseBlock(ar, "fish", u"DS_FishConstructor", kFishBlockVersion, [this, &ar](uint32_t) { SerializeFishFields(ar); });
}

void DS_BirdConstructor::UpdateSprite(Sprite& s) {
  SwimStep(s);
  // For example, with maxSpeedY 50, a vy of -10 becomes 35 - 4.29 = 30.71; any |vy| below 35 lands
  // between 20 and 50.
  if (std::fabs(s.velocity.y) < 0.7f * maxSpeedY) s.velocity.y = 0.7f * maxSpeedY + s.velocity.y * 0.3f / 0.7f;
  if (std::fabs(s.velocity.x) < 0.7f * maxSpeedX) {
    // copysign keeps the direction, and a zero speed keeps the sign of its zero.
    s.velocity.x = std::copysign(gw::randf(0.7f * maxSpeedX, maxSpeedX), s.velocity.x);
  }
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_BirdConstructor)
