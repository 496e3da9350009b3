/*
 * Implements the fog object: it stores two drift limits before the sprite block. InitSprite gives
 * each wisp a place, a speed, a phase and a fixed per-frame turn. UpdateSprite moves it, bounces
 * it off the range's edges and turns its axes.
 */
#include "spritefx/ds_fog_constructor.h"

#include <cmath>

#include "base/random.h"
#include "doc/archive.h"
#include "doc/register_classes.h"

namespace {

float HeldDrift(float v) {
  // v == v is false only for NaN, which becomes 0.
  if (!(v == v)) return 0;
  // The sign is dropped and the size capped: -30 gives 30, and 1e9 gives kMaxDrift.
  return std::fmin(std::fabs(v), DS_FogConstructor::kMaxDrift);
}

// Back to unit length: turning by a float matrix every frame for hours would otherwise let
// the axes grow or shrink.
D3DXVECTOR3 Unit(const D3DXVECTOR3& v, const D3DXVECTOR3& fallback) {
  const float length = gw::Vec3Length(v);
  // A length near zero, infinite or NaN cannot be divided out, so the fallback axis is used
  // instead.
  return length > 1e-6f && std::isfinite(length) ? v * (1.0f / length) : fallback;
}

}  // namespace

// These replace the particle system's defaults for phase range and sprite count.
DS_FogConstructor::DS_FogConstructor() {
  phaseMin = 0.2f;
  phaseMax = 1.0f;
  spriteCount.Load(50);
}

DS_FogConstructor::~DS_FogConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_FogConstructor::Clone() const {
  return std::make_unique<DS_FogConstructor>(*this);
}

void DS_FogConstructor::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  ar.Float("driftX", driftX);
  ar.Float("driftY", driftY);
  // The two drifts come before the sprite block, as in the stored layout.
  SerializeSpriteBlock(ar);
}

void DS_FogConstructor::InitSprite(Sprite& s) {
  s.position = RandomPlacement();
  const float dx = HeldDrift(driftX), dy = HeldDrift(driftY);
  const float vx = gw::randf(-dx, dx);
  // Each component is uniform within plus or minus its limit; a limit of 0 gives a wisp that stays
  // still on that axis.
  const float vy = gw::randf(-dy, dy);
  s.velocity = {vx, vy, 0};
  s.phase = gw::randf(0, 1);
  // The turn is drawn once, so each wisp keeps turning the same way at the same rate all its life.
  s.turnMatrix = gw::MatrixRotationZ(gw::randf(-0.004f, 0.004f));
  SpriteColor(s);
}

void DS_FogConstructor::UpdateSprite(Sprite& s) {
  // The speed is scaled by the frame's step of the sprite clock.
  s.position.x += frameStep * s.velocity.x;
  s.position.y += frameStep * s.velocity.y;
  OscillatePhase(s, false);
  // Turned back by the centre: a wisp may reach over the range's edge, as fog does.
  if (s.position.y < RangeTop()) {
    // The sign is set rather than flipped, so a wisp that is still outside on the next frame keeps
    // heading back instead of turning away again.
    s.velocity.y = std::fabs(s.velocity.y);
  } else if (s.position.y > RangeBottom()) {
    s.velocity.y = -std::fabs(s.velocity.y);
  }
  if (s.position.x < RangeLeft()) {
    s.velocity.x = std::fabs(s.velocity.x);
  } else if (s.position.x > RangeRight()) {
    s.velocity.x = -std::fabs(s.velocity.x);
  }
  // The axes are renormalised after each turn so that rounding does not change the wisp's size.
  s.axisU = Unit(gw::Vec3TransformNormal(s.axisU, s.turnMatrix), {1, 0, 0});
  s.axisV = Unit(gw::Vec3TransformNormal(s.axisV, s.turnMatrix), {0, 1, 0});
  // The colour is recomputed after the phase has moved this frame.
  SpriteColor(s);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_FogConstructor)
