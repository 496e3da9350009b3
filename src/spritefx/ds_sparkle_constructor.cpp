/*
 * Sparkles drift, twinkle through the shared phase oscillation, and size themselves from the
 * phase. They are placed anew when the phase bottoms out or when they leave the range.
 */
#include "spritefx/ds_sparkle_constructor.h"

#include "base/random.h"
#include "doc/register_classes.h"

DS_SparkleConstructor::~DS_SparkleConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_SparkleConstructor::Clone() const {
  return std::make_unique<DS_SparkleConstructor>(*this);
}

void DS_SparkleConstructor::Serialize(gw::Archive& ar, uint32_t /*version*/) { SerializeSpriteBlock(ar); }

void DS_SparkleConstructor::InitSprite(Sprite& s) {
  const float vx = gw::randf(-25, 25);
  const float vy = gw::randf(-25, 25);
  s.velocity = {vx, vy, 0};
  s.position = RandomPlacement();
  s.phase = gw::randf(0, 1);
  SpriteColor(s);
}

void DS_SparkleConstructor::UpdateSprite(Sprite& s) {
  s.position.x += frameStep * s.velocity.x;
  s.position.y += frameStep * s.velocity.y;
  // When the phase falls below phaseMin, InitSprite re-places the sparkle, and OscillatePhase then
  // replaces the phase InitSprite drew with phaseMin.
  OscillatePhase(s, true);
  // A sparkle that does not twinkle (phaseRate 0) would drift away for good.
  if (OutLeft(s) || OutRight(s) || OutTop(s) || OutBottom(s)) InitSprite(s);
  // For example, with spriteSize 20 and sizeFactor 1, b = 10. Phase 0 gives e = 5 and half-height
  // 5; phase 1 gives 10 and 10; phase 0.5 gives 7.5 and 6.875.
  const float b = s.sizeFactor * static_cast<float>(spriteSize.Value()) / 2;
  const float e = b / 2 + b / 2 * s.phase;
  s.halfWidth = e;
  s.halfHeight = s.phase * e / 2 + b / 2;
  SpriteColor(s);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_SparkleConstructor)
