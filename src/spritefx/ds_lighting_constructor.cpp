/*
 * Lightning runs a small state machine on each sprite's phase. A phase of 0 means dark and
 * waiting; any other value means lit and decaying. The constructor sets the timeline defaults that
 * supply the waits.
 */
#include "spritefx/ds_lighting_constructor.h"

#include "base/random.h"
#include "doc/register_classes.h"

DS_LightingConstructor::DS_LightingConstructor() {
  // Mode 1 and hidden durations of 100 ... 500 are the defaults for this kind only; a loaded block
  // can replace them.
  Timeline().mode.Load(1);
  Timeline().hiddenDuration.minimum.Load(100);
  Timeline().hiddenDuration.maximum.Load(500);
}

DS_LightingConstructor::~DS_LightingConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_LightingConstructor::Clone() const {
  return std::make_unique<DS_LightingConstructor>(*this);
}

void DS_LightingConstructor::Serialize(gw::Archive& ar, uint32_t /*version*/) { SerializeSpriteBlock(ar); }

void DS_LightingConstructor::InitSprite(Sprite& s) {
  SetSize(s, static_cast<float>(spriteSize.Value()));
  s.position = RandomPlacement();
  const gw::Matrix turn = gw::MatrixRotationZ(gw::randf(-3.1415927f / 8, 3.1415927f / 8));
  const bool mirrored = (gw::rand() & 1) != 0;
  s.axisU = gw::Vec3TransformNormal({mirrored ? -1.0f : 1.0f, 0, 0}, turn);
  s.axisV = gw::Vec3TransformNormal({0, 1, 0}, turn);
  s.phase = 0;
  SpriteColor(s);
}

void DS_LightingConstructor::UpdateSprite(Sprite& s) {
  // While lit, the phase decays by 6 x frameStep; at a step of 0.02 that is 0.12 a frame.
  if (s.phase != 0) {
    s.phase -= 6 * frameStep;
    // lastChange counts sprite clock while the flash is lit but lastTime while it is dark, so each
    // branch compares it against the clock that set it.
    if (spriteClock - s.lastChange > 0.15f) {
      s.lastChange = spriteClock;
      if ((gw::rand() & 1) != 0) s.phase = 1;  // flicker
    }
  } else if (lastTime - s.lastChange > s.wait) {
    // InitSprite resets the phase to 0, so the phase must be set to 1 after this call.
    InitSprite(s);
    s.phase = 1;
    s.lastChange = spriteClock;
  }
  // Decaying below zero ends the flash, clamps it to dark and draws a fresh wait on lastTime.
  if (s.phase < 0) {
    s.phase = 0;
    s.lastChange = lastTime;
    s.wait = Timeline().hiddenDuration.Pick();
  }
  SpriteColor(s);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_LightingConstructor)
