/*
 * Blades rooted on the bottom edge of the range lean by shearing their V axis each frame. Each
 * blade's rest x and sway offset are kept in the otherwise unused z and y of its velocity.
 * Serialize stores the sway ahead of the shared sprite block.
 */
#include "spritefx/ds_grass_constructor.h"

#include <cmath>

#include "base/random.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "spritefx/sway.h"
#include "sprites/picture_size.h"

DS_GrassConstructor::~DS_GrassConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_GrassConstructor::Clone() const {
  return std::make_unique<DS_GrassConstructor>(*this);
}

void DS_GrassConstructor::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  ar.Float("sway", sway);
  SerializeSpriteBlock(ar);
}

uint32_t DS_GrassConstructor::FadeColor(uint32_t c) const {
  // In every other timeline mode the colour is returned untouched, so the blades keep their full
  // alpha.
  return Timeline().mode.Value() == 1 ? DS_ParticleSystemCtrl::FadeColor(c) : c;
}

void DS_GrassConstructor::InitSprite(Sprite& s) {
  const float x = gw::randf(RangeLeft(), RangeRight());
  s.position.x = x;
  // halfHeight is whatever the sprite already holds; this routine never sets it.
  s.position.y = RangeBottom() - s.halfHeight;
  s.velocity.z = x;                               // rest x
  s.velocity.y = gw::randf(0, 3.1415927f / 2);    // sway offset
  s.axisU = {(gw::rand() & 1) != 0 ? -1.0f : 1.0f, 0, 0};
  s.axisV = {0, 1, 0};
}

void DS_GrassConstructor::UpdateSprite(Sprite& s) {
  const float width = gw::SpritePictureSize().x;
  // A picture width of 0 gives no shift along the picture instead of a division by zero; for
  // example, x = W/2 adds pi.
  const float along = width > 0 ? s.position.x / width * 2 * 3.1415927f : 0;
  const float k = gw::SwaySkew(std::sin(spriteClock + s.velocity.y + along), sway);
  s.axisV = {k, 1, 0};
  // The end half a height along +V stays at rest x: (rest - k x h) + k x h = rest.
  s.position.x = s.velocity.z - k * s.halfHeight;
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_GrassConstructor)
