/*
 * Moves fish sprites at random velocities through the placement range and sets the sign of
 * halfWidth so each faces its horizontal motion; SwimStep holds the whole per-frame movement so
 * derived kinds can reuse it.
 */
#include "sprites/ds_fish_constructor.h"

#include <cmath>

#include "base/random.h"
#include "doc/archive.h"
#include "doc/register_classes.h"

DS_FishConstructor::~DS_FishConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_FishConstructor::Clone() const {
  return std::make_unique<DS_FishConstructor>(*this);
}

void DS_FishConstructor::Serialize(gw::Archive& ar, uint32_t /*version*/) { SerializeFishFields(ar); }

void DS_FishConstructor::SerializeFishFields(gw::Archive& ar) {
  ar.Float("maxSpeedX", maxSpeedX);
  ar.Float("maxSpeedY", maxSpeedY);
  SerializeSpriteBlock(ar);
}

void DS_FishConstructor::InitSprite(Sprite& s) {
  const float vx = gw::randf(-maxSpeedX, maxSpeedX);
  const float vy = gw::randf(-maxSpeedY, maxSpeedY);
  s.direction = {};
  s.velocity = {vx, vy, 0};
  s.position = RandomPlacement();
  SetSize(s, static_cast<float>(spriteSize.Value()));
  SpriteColor(s);
  // A negative half width mirrors the picture.
  if (vx < 0) s.halfWidth = -s.halfWidth;  // facing left
}

void DS_FishConstructor::SwimStep(Sprite& s) {
  s.position.x += s.velocity.x * frameStep;
  s.position.y += s.velocity.y * frameStep;
  if (OutLeft(s)) {
    // Signs are set outright, not flipped, so a fish still out on the next frame is not turned
    // again.
    s.velocity.x = std::fabs(s.velocity.x);
    s.halfWidth = std::fabs(s.halfWidth);
  } else if (OutRight(s)) {
    s.velocity.x = -std::fabs(s.velocity.x);
    s.halfWidth = -std::fabs(s.halfWidth);
  }
  if (TouchesTop(s)) {
    s.velocity.y = std::fabs(s.velocity.y);
  } else if (TouchesBottom(s)) {
    s.velocity.y = -std::fabs(s.velocity.y);
  }
  // After each second of lastTime a coin flip decides whether the speed changes.
  if (lastTime - s.lastChange > 1) {
    s.lastChange = lastTime;
    if ((gw::rand() & 1) != 0) {
      // copysign keeps the horizontal direction; the vertical one may change.
      s.velocity.x = std::copysign(gw::randf(-maxSpeedX, maxSpeedX), s.velocity.x);
      s.velocity.y = gw::randf(-maxSpeedY, maxSpeedY);
      s.velocity.z = 0;
    }
  }
}

void DS_FishConstructor::UpdateSprite(Sprite& s) { SwimStep(s); }

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_FishConstructor)
