// The sprite effects without pixels: how each kind places a sprite and moves it, in the
// order the shared generator is drawn where that matters, the clamps of stored values, and
// every block from hand-written bytes. Sprites are driven directly (frameStep and the
// sprite clock set by hand) or through a sprite array on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include "base/random.h"
#include "spritefx/ds_discharge_constructor.h"
#include "spritefx/ds_flower_constructor.h"
#include "spritefx/ds_fog_constructor.h"
#include "spritefx/ds_ghost_constructor.h"
#include "spritefx/ds_god_ray_constructor.h"
#include "spritefx/ds_grass_constructor.h"
#include "spritefx/ds_lighting_constructor.h"
#include "spritefx/ds_sparkle_constructor.h"
#include "spritefx/sway.h"
#include "sprites/ds_sprite_array_obj.h"
#include "sprites/sprite_fixture.h"

namespace {

using spritetest::ReadKind;
using spritetest::SpriteBytes;
using spritetest::SpriteScope;
using spritetest::WriteKind;

// Pi in single precision; Deg and the expected angles in the god ray, lightning and grass cases
// are all built from it, so they match to float precision.
constexpr float kPi = 3.1415927f;

// The cast is unchecked, so the object must really be a DS_SpriteArrayObj. Every call here passes
// what a sprite constructor's CreateRuntimeObject returned.
DS_SpriteArrayObj& ArrayOf(const std::shared_ptr<DS_ABObj>& object) { return static_cast<DS_SpriteArrayObj&>(*object); }

// Converts degrees to radians, e.g. Deg(180) is kPi and Deg(80) is about 1.396.
float Deg(float degrees) { return degrees * kPi / 180; }

// The value randf(lo, hi) gives for the generator's value r.
float RandfOf(int r, float lo, float hi) { return lo + static_cast<float>(r) / 32767.0f * (hi - lo); }

// Intensity `value` from a mode-2 timeline: an envelope rising over 0 ... 2 s.
void SetIntensity(DS_ABObj_Constructor& d, float value) {
  // Mode 2 makes the timeline follow its envelopes. Clearing first leaves only the one inserted
  // below, so earlier calls on the same constructor leave nothing behind.
  d.Timeline().mode.Load(2);
  d.Timeline().ClearEnvelopes();
  d.Timeline().InsertEnvelope({0, 10, 2, 8});
  // The loop time is twice the wanted value. For 0.5 it sits at 1 s, half-way up the 2 s rise,
  // giving intensity 0.5; for 0 it sits at the very start.
  d.Timeline().SetLoopTime(2 * value);
}

// ---- God rays ----

TEST(GodRay, SlantAngleLeansTheVAxis) {
  // Each case pairs a stored slant angle in degrees with the expected x change of the V axis per
  // unit of y.
  struct Case {
    unsigned angle;
    float slope;
  };
  // Below 180 the expected slope is 1/tan(180 - angle): 80 gives 1/tan(100°), about -0.176, and 45
  // gives -1. At 0 and 180 the tangent would be infinite, so the slope is held at kMaxSlope. The
  // last case compares SlantSlope with itself, so only the finiteness and bound checks below apply
  // to it.
  const Case cases[] = {
      {90, 0.0f},                                 // upright
      {80, 1.0f / std::tan(Deg(100))},            // top to the right (x falls going down)
      {100, 1.0f / std::tan(Deg(80))},            // top to the left
      {45, 1.0f / std::tan(Deg(135))},            // -1
      {200, 1.0f / std::tan(Deg(160))},           // (360 - angle) past 179
      {0, DS_GodRayConstructor::kMaxSlope},       // flat: held
      {180, DS_GodRayConstructor::kMaxSlope},     // flat: held
      {1, 1.0f / std::tan(Deg(179))},             // nearly flat (-57), still within the bound
      {4000000000u, DS_GodRayConstructor::SlantSlope(4000000000u)},  // finite, whatever it is
  };
  // Every case must first be finite and within ±kMaxSlope. Angle 1 gives about -57.3, so the bound
  // is at least that large.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const float slope = DS_GodRayConstructor::SlantSlope(c.angle);
    EXPECT_TRUE(std::isfinite(slope));
    EXPECT_LE(std::fabs(slope), DS_GodRayConstructor::kMaxSlope);
    // The tolerance grows with the slope: for -57.3 it is 1e-4 + 0.0057, which absorbs float error
    // in the tangent near 180°.
    EXPECT_NEAR(slope, c.slope, 1e-4f + 1e-4f * std::fabs(c.slope));
  }
  // A tighter check at 45°, where the exact answer is -1.
  EXPECT_NEAR(DS_GodRayConstructor::SlantSlope(45), -1.0f, 1e-5f);
}

TEST(GodRay, PlacedAcrossTheRangeAsTallAsThePictureWithARandomPhase) {
  // A 1000 x 500 picture, so the range fractions below become pixels: x runs from 200 to 600 and y
  // from 250 to 500, with centre 375.
  SpriteScope scope(1000, 500);
  DS_GodRayConstructor rays;
  rays.rangeLeft = 0.2f;
  rays.rangeRight = 0.6f;
  rays.rangeTop = 0.5f;
  rays.rangeBottom = 1.0f;
  rays.spriteSize.Set(60);
  rays.slantAngle.Set(100);
  // Three values are drawn to learn what InitSprite will draw, then the generator is reseeded so
  // it replays them. InitSprite draws in the order x position, x speed, phase.
  gw::srand(77);
  const int r[3] = {gw::rand(), gw::rand(), gw::rand()};
  gw::srand(77);
  Sprite s;
  rays.InitSprite(s);
  EXPECT_FLOAT_EQ(s.position.x, RandfOf(r[0], 200, 600));
  EXPECT_FLOAT_EQ(s.position.y, 375);  // the centre of the range
  EXPECT_FLOAT_EQ(s.velocity.x, RandfOf(r[1], -10, 10));
  EXPECT_FLOAT_EQ(s.phase, RandfOf(r[2], 0, 1));
  // The alpha byte is 255 x phase, truncated.
  EXPECT_EQ(s.spriteColor >> 24, static_cast<uint32_t>(255 * s.phase));
  // Half the sprite size 60 gives 30, and the half height 250 is half the 500-pixel picture
  // height.
  EXPECT_EQ(s.halfWidth, 30);
  EXPECT_EQ(s.halfHeight, 250);
  EXPECT_EQ(s.axisU.x, 1);
  // A slant of 100 leans the top to the left with slope 1/tan(80°), about 0.176, while the U axis
  // stays horizontal.
  EXPECT_NEAR(s.axisV.x, 1.0f / std::tan(Deg(80)), 1e-5f);
  EXPECT_EQ(s.axisV.y, 1);
}

TEST(GodRay, DriftsAndRedrawsItsSpeedEveryQuarterSecondHalfTheTime) {
  SpriteScope scope(1000, 500);
  DS_GodRayConstructor rays;
  int redrawn = 0, kept = 0;
  // The redraw is a coin from the generator, so 99 seeds are needed to exercise both outcomes.
  for (uint32_t seed = 1; seed < 100; ++seed) {
    Sprite s;
    s.position = {500, 250, 0};
    s.velocity = {4, 0, 0};
    s.lastChange = 0;
    // The clock at 0.2 s is under a quarter second since lastChange 0, so nothing is redrawn. The
    // unchanged generator state proves no value was drawn. The move is 0.5 x 4 = 2, so x goes from
    // 500 to 502.
    rays.spriteClock = 0.2f;
    rays.frameStep = 0.5f;
    const uint32_t state = gw::RandState();
    rays.UpdateSprite(s);  // not yet a quarter second since the last change
    EXPECT_EQ(gw::RandState(), state);
    EXPECT_FLOAT_EQ(s.position.x, 502);
    // 0.26 s is past the quarter second. The first value's low bit predicts the coin, and the
    // reseed makes UpdateSprite draw that same value.
    rays.spriteClock = 0.26f;
    gw::srand(seed);
    const bool odd = (gw::rand() & 1) != 0;
    gw::srand(seed);
    rays.UpdateSprite(s);
    // lastChange moves to the clock whether or not the speed was redrawn.
    EXPECT_EQ(s.lastChange, 0.26f);
    if (odd) {
      ++redrawn;
      // A redrawn speed lies within ±10, the same range InitSprite uses.
      EXPECT_LE(std::fabs(s.velocity.x), 10);
    } else {
      ++kept;
      EXPECT_EQ(s.velocity.x, 4);
    }
    // The move uses the speed after the coin, so the decision happens before the sprite moves.
    EXPECT_FLOAT_EQ(s.position.x, 502 + 0.5f * s.velocity.x);
  }
  // Each outcome must come up in more than a quarter of the 99 seeds.
  EXPECT_GT(redrawn, 25);
  EXPECT_GT(kept, 25);
  // A ray whose centre has left the range heads back.
  Sprite out;
  // x 1010 lies beyond the 1000-pixel picture. With lastChange equal to the clock, no
  // quarter-second redraw happens, so the only change to the speed is the turn back from 6 to -6.
  out.position = {1010, 250, 0};
  out.velocity = {6, 0, 0};
  out.lastChange = rays.spriteClock;
  rays.UpdateSprite(out);
  EXPECT_EQ(out.velocity.x, -6);
}

// ---- Sparkles ----

TEST(Sparkle, SizeFollowsThePhaseAndALowPhaseIsBornAgain) {
  SpriteScope scope(1000, 500);
  DS_SparkleConstructor sparkle;
  // The base size b is spriteSize x sizeFactor / 2, so 40 x 1.5 / 2 = 30.
  sparkle.spriteSize.Set(40);
  sparkle.phaseMin = 0.1f;
  // With a frame step of 0, neither the position nor the phase moves during the size checks.
  sparkle.frameStep = 0;
  for (float phase : {0.1f, 0.5f, 1.0f}) {
    SCOPED_TRACE(phase);
    Sprite s;
    s.sizeFactor = 1.5f;  // b = 30
    s.position = {500, 250, 0};
    s.phase = phase;
    sparkle.UpdateSprite(s);
    // The half width runs from b/2 to b: 16.5 at phase 0.1, 22.5 at 0.5 and 30 at 1. At phase 0.5
    // the half height is 0.5 x 22.5 / 2 + 15 = 20.625.
    const float b = 30, e = b / 2 + b / 2 * phase;
    EXPECT_FLOAT_EQ(s.halfWidth, e);
    EXPECT_FLOAT_EQ(s.halfHeight, phase * e / 2 + b / 2);
    EXPECT_EQ(s.spriteColor >> 24, static_cast<uint32_t>(255 * phase));
  }
  // Twinkling down past the minimum: placed anew, phase at the minimum, rising again.
  Sprite s;
  s.position = {1, 1, 0};
  s.velocity = {0, 0, 0};
  // Falling at 1 per second for 0.1 s takes the phase from 0.12 to 0.02, below phaseMin 0.1, so
  // the sparkle is born again.
  s.phase = 0.12f;
  s.phaseVelocity = -1;
  sparkle.frameStep = 0.1f;
  gw::srand(5);
  sparkle.UpdateSprite(s);
  EXPECT_FLOAT_EQ(s.phase, 0.1f);
  EXPECT_EQ(s.phaseVelocity, 1);
  EXPECT_NE(s.position.x, 1);
  // The new speeds are drawn within ±25 on both axes.
  EXPECT_LE(std::fabs(s.velocity.x), 25);
  EXPECT_LE(std::fabs(s.velocity.y), 25);
  // One that drifted wholly out of the range (no twinkle) is placed anew too.
  Sprite away;
  // x -500 is wholly outside the range. With phaseVelocity 0 the phase cannot trigger the rebirth,
  // so only the position check can.
  away.position = {-500, 250, 0};
  away.phaseVelocity = 0;
  sparkle.UpdateSprite(away);
  EXPECT_GE(away.position.x, 0);
  EXPECT_LE(away.position.x, 1000);
}

// ---- Ghosts ----

TEST(Ghost, DefaultsAndFishPlacementWithARandomPhase) {
  SpriteScope scope(1000, 500);
  DS_GhostConstructor ghost;
  // The defaults for a fresh ghost: speeds up to 50 on each axis, phase rate 0.66 and 50 sprites.
  EXPECT_EQ(ghost.maxSpeedX, 50);
  EXPECT_EQ(ghost.maxSpeedY, 50);
  EXPECT_FLOAT_EQ(ghost.phaseRate, 0.66f);
  EXPECT_EQ(ghost.spriteCount.Value(), 50u);
  gw::srand(3);
  // Five draws are recorded. Only the first (x speed), third (x position) and fifth (phase) are
  // checked against InitSprite.
  const int r[5] = {gw::rand(), gw::rand(), gw::rand(), gw::rand(), gw::rand()};
  gw::srand(3);
  Sprite s;
  ghost.InitSprite(s);
  EXPECT_FLOAT_EQ(s.velocity.x, RandfOf(r[0], -50, 50));
  EXPECT_FLOAT_EQ(s.position.x, RandfOf(r[2], 0, 1000));
  EXPECT_FLOAT_EQ(s.phase, RandfOf(r[4], 0, 1));
}

TEST(Ghost, PlacedAnewWhileInvisibleAndOpaqueAsTheIntensity) {
  SpriteScope scope(1000, 500);
  DS_GhostConstructor ghost;
  // A speed of 20 for 0.1 s moves the sprite by 2 each update.
  ghost.frameStep = 0.1f;
  Sprite s;
  s.halfWidth = s.halfHeight = 10;
  s.position = {500, 250, 0};
  s.velocity = {20, 0, 0};
  // With a mode 0 timeline the phase is 1 and the alpha is the full 255.
  ghost.UpdateSprite(s);  // mode 0: swims, fully opaque
  EXPECT_FLOAT_EQ(s.position.x, 502);
  EXPECT_EQ(s.phase, 1);
  EXPECT_EQ(s.spriteColor >> 24, 255u);

  SetIntensity(ghost, 0.5f);  // fading in
  ghost.UpdateSprite(s);
  EXPECT_FLOAT_EQ(s.position.x, 504);
  EXPECT_FLOAT_EQ(s.phase, 0.5f);
  // The sprite's alpha 127 (255 x 0.5) is halved again by FadeColor's intensity to 63.
  EXPECT_EQ(ghost.FadeColor(s.spriteColor) >> 24, 63u);  // phase and fade: 255 x 0.5 x 0.5

  // Loop time 20 lies past the envelope's end at 10, so the timeline reports state 1.
  ghost.Timeline().SetLoopTime(20);  // after every envelope: invisible
  ASSERT_EQ(ghost.Timeline().CurrentState(), 1);
  // Five distinct x values mean a new placement on every invisible update, with the phase held at
  // 0 throughout.
  std::set<float> places;
  for (int i = 0; i < 5; ++i) {
    ghost.UpdateSprite(s);
    places.insert(s.position.x);
    EXPECT_EQ(s.phase, 0);
  }
  EXPECT_EQ(places.size(), 5u);  // a new place every frame while invisible
}

// ---- Fog ----

TEST(Fog, WithoutDriftStandsStillAndOnlyPulsesAndTurns) {
  SpriteScope scope(1000, 500);
  DS_FogConstructor fog;
  // The defaults for a fresh fog: drift 40, 50 sprites and phaseMin 0.2.
  EXPECT_EQ(fog.driftX, 40);
  EXPECT_EQ(fog.spriteCount.Value(), 50u);
  EXPECT_FLOAT_EQ(fog.phaseMin, 0.2f);
  // With no drift, only pulsing and turning remain. Six large sprites and seed 11 keep the run
  // repeatable.
  fog.driftX = 0;
  fog.driftY = 0;
  fog.phaseRate = 0.8f;
  fog.spriteCount.Set(6);
  fog.spriteSize.Set(200);
  gw::srand(11);
  auto object = fog.CreateRuntimeObject();
  DS_SpriteArrayObj& array = ArrayOf(object);
  // A copy of the start, taken before any update, to compare positions after the run.
  const std::vector<Sprite> start = array.Sprites();
  float lowest = 1, highest = 0;
  // 300 frames at 30 per second is 10 s of object time. The lowest and highest phase over all
  // sprites and frames are kept.
  for (int frame = 1; frame <= 300; ++frame) {
    object->UpdateFrame(frame / 30.0f);
    for (const Sprite& s : array.Sprites()) {
      lowest = std::fmin(lowest, s.phase);
      highest = std::fmax(highest, s.phase);
    }
  }
  int turned = 0;
  for (size_t i = 0; i < start.size(); ++i) {
    const Sprite& s = array.Sprites()[i];
    EXPECT_EQ(s.position.x, start[i].position.x);
    EXPECT_EQ(s.position.y, start[i].position.y);
    // The U axis stays unit length and perpendicular to V, so the sprite is rotated and never
    // scaled or sheared.
    EXPECT_NEAR(gw::Vec3Length(s.axisU), 1, 1e-5f);
    EXPECT_NEAR(gw::Vec3Dot(s.axisU, s.axisV), 0, 1e-4f);
    // The turn of 300 frames: 300 x the sprite's angle.
    const float turn = std::atan2(s.axisU.y, s.axisU.x);
    EXPECT_LE(std::fabs(turn), 300 * 0.004f + 1e-3f);
    if (std::fabs(turn) > 0.01f) ++turned;
  }
  // At least four of the six sprites must have turned by more than 0.01 rad, so the turn rate is
  // not zero for most of them.
  EXPECT_GE(turned, 4);
  EXPECT_GE(lowest, 0.2f - 1e-6f);  // pulsing within 0.2 ... 1
  EXPECT_LE(highest, 1.0f);
  // Over 10 s the pulse must come near both ends of the 0.2 to 1 range.
  EXPECT_LT(lowest, 0.3f);
  EXPECT_GT(highest, 0.9f);
}

TEST(Fog, DriftsWithinItsSpeedsAndTurnsBackAtTheRangeByItsCentre) {
  SpriteScope scope(1000, 500);
  DS_FogConstructor fog;
  fog.driftX = 30;
  fog.driftY = 10;
  gw::srand(2);
  // Of the five draws, the first is x position, the third and fourth are the x and y speeds, and
  // the fifth is the phase.
  const int r[5] = {gw::rand(), gw::rand(), gw::rand(), gw::rand(), gw::rand()};
  gw::srand(2);
  Sprite s;
  fog.InitSprite(s);
  EXPECT_FLOAT_EQ(s.position.x, RandfOf(r[0], 0, 1000));
  EXPECT_FLOAT_EQ(s.velocity.x, RandfOf(r[2], -30, 30));
  EXPECT_FLOAT_EQ(s.velocity.y, RandfOf(r[3], -10, 10));
  EXPECT_FLOAT_EQ(s.phase, RandfOf(r[4], 0, 1));
  fog.frameStep = 0.1f;
  s.halfWidth = s.halfHeight = 100;
  // The 100-pixel half size reaches past the left and top edges, yet the speeds are unchanged,
  // because the turn looks only at the centre.
  s.position = {50, 20, 0};  // the wisp reaches over the edges, its centre is inside
  s.velocity = {-30, -10, 0};
  fog.UpdateSprite(s);
  EXPECT_EQ(s.velocity.x, -30);
  EXPECT_EQ(s.velocity.y, -10);
  // x -1 is left of the range, so the leftward -30 flips to 30. y 501 is below the range, but -10
  // already heads up and inward, so it stays.
  s.position = {-1, 501, 0};
  fog.UpdateSprite(s);
  EXPECT_EQ(s.velocity.x, 30);
  EXPECT_EQ(s.velocity.y, -10);
  // Here both speeds head outward (right past 1000, up past 0), so both flip.
  s.position = {1001, -1, 0};
  fog.UpdateSprite(s);
  EXPECT_EQ(s.velocity.x, -30);
  EXPECT_EQ(s.velocity.y, 10);
  // Stored speeds that are not a number drift nothing.
  fog.driftX = std::nanf("");
  fog.driftY = -1e30f;
  fog.InitSprite(s);
  EXPECT_EQ(s.velocity.x, 0);
  EXPECT_LE(std::fabs(s.velocity.y), DS_FogConstructor::kMaxDrift);
}

// ---- Lightning flashes ----

// A flash at full phase, updated at a frame step of 0.02 with the generator seeded so
// that the flicker coin falls `odd`; answers the updates until the phase is 0.
int FramesUntilDark(DS_LightingConstructor& flash, Sprite& s, bool odd, int limit) {
  // Searches for the first seed whose first value has the wanted low bit, then reseeds so that
  // value is the first one the flash draws.
  uint32_t seed = 1;
  for (;; ++seed) {
    gw::srand(seed);
    if (((gw::rand() & 1) != 0) == odd) break;
  }
  gw::srand(seed);
  // Starts at full phase with lastChange at the current sprite clock, so the 0.15 s flicker check
  // counts from here.
  s.phase = 1;
  s.lastChange = flash.spriteClock;
  for (int frame = 1; frame <= limit; ++frame) {
    // With no runtime object, both the sprite clock and the object time lastTime are advanced by
    // hand, 0.02 each frame.
    flash.spriteClock += 0.02f;
    flash.lastTime += 0.02f;
    flash.frameStep = 0.02f;
    flash.UpdateSprite(s);
    if (s.phase == 0) return frame;
  }
  // limit + 1 signals that the flash never went dark within the limit.
  return limit + 1;
}

TEST(Lighting, AFlashFadesInAboutEightFramesAndMayFlicker) {
  SpriteScope scope(1000, 500);
  DS_LightingConstructor flash;
  // A fresh flash has a mode 1 timeline whose invisible duration runs from 100 to 500 hundredths
  // of a second.
  EXPECT_EQ(flash.Timeline().mode.Value(), 1);
  EXPECT_EQ(flash.Timeline().hiddenDuration.minimum.Value(), 100u);
  EXPECT_EQ(flash.Timeline().hiddenDuration.maximum.Value(), 500u);
  Sprite s;
  // 1 - 0.12 n: 0.04 after 8 frames, below 0 at the ninth (8.3 frames of light).
  EXPECT_EQ(FramesUntilDark(flash, s, false, 40), 9);
  // Once dark, the alpha byte is 0.
  EXPECT_EQ(s.spriteColor >> 24, 0u);
  // Dark: a wait of 1 ... 5 object seconds from the timeline's invisible range.
  EXPECT_GE(s.wait, 1.0f);
  EXPECT_LE(s.wait, 5.0f);
  // The dark wait is timed from the object time lastTime, not from the sprite clock.
  EXPECT_EQ(s.lastChange, flash.lastTime);
  // The coin falls odd at the first check (0.16 s > 0.15 s after the start): the flash
  // comes back to full and lasts longer.
  EXPECT_GT(FramesUntilDark(flash, s, true, 40), 9);
}

TEST(Lighting, WaitsInTheDarkThenFlashesElsewhereUndimmedByTheTimeline) {
  SpriteScope scope(1000, 500);
  DS_LightingConstructor flash;
  flash.spriteSize.Set(100);
  Sprite s;
  // Aspect 2 and phase 0, with a 2 s wait begun at object time 10, so the wait ends at 12. At 11.9
  // the flash is still waiting.
  s.aspect = 2;
  s.phase = 0;
  s.wait = 2;
  s.lastChange = 10;
  s.position = {1, 1, 0};
  flash.lastTime = 11.9f;
  flash.spriteClock = 3;
  flash.frameStep = 0.02f;
  flash.UpdateSprite(s);
  EXPECT_EQ(s.phase, 0);  // still waiting
  EXPECT_EQ(s.position.x, 1);
  // 12.1 is past the wait. The four draws are x, y, a turn within ±π/8, and a mirror coin.
  flash.lastTime = 12.1f;
  gw::srand(21);
  const int r[4] = {gw::rand(), gw::rand(), gw::rand(), gw::rand()};
  gw::srand(21);
  flash.UpdateSprite(s);
  EXPECT_EQ(s.phase, 1);
  EXPECT_EQ(s.lastChange, 3);  // the sprite clock
  EXPECT_FLOAT_EQ(s.position.x, RandfOf(r[0], 0, 1000));
  EXPECT_FLOAT_EQ(s.position.y, RandfOf(r[1], 0, 500));
  const float turn = RandfOf(r[2], -kPi / 8, kPi / 8);
  const float mirror = (r[3] & 1) != 0 ? -1.0f : 1.0f;
  // The mirror flips only the U axis. V is the unmirrored turn, (-sin, cos).
  EXPECT_NEAR(s.axisU.x, mirror * std::cos(turn), 1e-5f);
  EXPECT_NEAR(s.axisV.x, -std::sin(turn), 1e-5f);
  EXPECT_NEAR(s.axisV.y, std::cos(turn), 1e-5f);
  // With aspect 2 the height is the longer side: half height 50 from size 100 and half width 25.
  EXPECT_EQ(s.halfHeight, 50);  // sized: the longer side 100
  EXPECT_EQ(s.halfWidth, 25);
  // A flash shows at full strength whatever the timeline's intensity.
  SetIntensity(flash, 0);
  EXPECT_EQ(flash.FadeColor(s.spriteColor), s.spriteColor);
  EXPECT_EQ(s.spriteColor >> 24, 255u);
}

// ---- Grass and flowers ----

TEST(Sway, SkewIsTheTangentOfTheLeanHeldWithin80Degrees) {
  // SwaySkew(s, sway) is tan(s x sway degrees). Here 1 x 3 gives tan 3° and -0.5 x 3 gives -tan
  // 1.5°.
  EXPECT_NEAR(gw::SwaySkew(1, 3), std::tan(Deg(3)), 1e-6f);
  EXPECT_NEAR(gw::SwaySkew(-0.5f, 3), -std::tan(Deg(1.5f)), 1e-6f);
  EXPECT_NEAR(gw::SwaySkew(0, 3), 0, 1e-6f);
  // Leans of 1e30 and of -90 degrees are both held at ±80°.
  EXPECT_NEAR(gw::SwaySkew(1, 1e30f), std::tan(Deg(80)), 1e-3f);
  EXPECT_NEAR(gw::SwaySkew(-1, 90), -std::tan(Deg(80)), 1e-3f);
  // Non-finite sway gives no skew at all, rather than the 80° limit.
  EXPECT_EQ(gw::SwaySkew(1, std::nanf("")), 0);
  EXPECT_EQ(gw::SwaySkew(1, INFINITY), 0);
}

TEST(Grass, RootedOnTheBottomEdgeAndSkewedByTheClock) {
  SpriteScope scope(1000, 500);
  DS_GrassConstructor grass;
  // A fresh grass sways 3 degrees.
  EXPECT_EQ(grass.sway, 3.0f);
  // In pixels, x runs from 100 to 300 and the bottom edge sits at 0.8 x 500 = 400.
  grass.rangeLeft = 0.1f;
  grass.rangeRight = 0.3f;
  grass.rangeBottom = 0.8f;
  gw::srand(9);
  // Three draws: x position, a phase offset within 0 to π/2, and a mirror coin for the U axis.
  const int r[3] = {gw::rand(), gw::rand(), gw::rand()};
  gw::srand(9);
  Sprite s;
  s.halfHeight = 40;
  grass.InitSprite(s);
  EXPECT_FLOAT_EQ(s.position.x, RandfOf(r[0], 100, 300));
  EXPECT_EQ(s.velocity.z, s.position.x);  // rest x
  // The centre stands half a height (40) above the bottom, 400 - 40 = 360.
  EXPECT_EQ(s.position.y, 360);           // standing on 400
  EXPECT_FLOAT_EQ(s.velocity.y, RandfOf(r[1], 0, kPi / 2));
  EXPECT_EQ(s.axisU.x, (r[2] & 1) != 0 ? -1.0f : 1.0f);

  // s = sin(clock + offset + x / W x 2 pi), x the blade's current x.
  struct Case {
    // The clock, the phase offset (kept in velocity.y), the current x and the expected sine.
    float clock, offset, x;
    float s;
  };
  const Case cases[] = {
      {kPi / 2, 0, 0, 1},         // leaning fully one way: tan(3 degrees)
      {0, kPi / 6, 0, 0.5f},      // half-way
      {3 * kPi / 2, 0, 0, -1},    // fully the other way
      {0, 0, 250, 1},             // a quarter of the picture along: the wind runs across
      {kPi, 0, 0, 0},             // upright
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    // The rest x is set to 200 each time, and the case's x feeds only the wind phase before the
    // update overwrites it. At x 250, 250 / 1000 x 2π = π/2, which gives sine 1.
    s.velocity.y = c.offset;
    s.velocity.z = 200;
    s.position.x = c.x;
    grass.spriteClock = c.clock;
    grass.UpdateSprite(s);
    const float k = std::tan(Deg(3 * c.s));
    EXPECT_NEAR(s.axisV.x, k, 1e-5f);
    EXPECT_EQ(s.axisV.y, 1);
    // The centre moves back by k x halfHeight, so the bottom end stays at the rest x. At s = 1, k
    // = tan 3° ≈ 0.0524 and x ≈ 197.90.
    EXPECT_NEAR(s.position.x, 200 - k * 40, 1e-3f);
    EXPECT_NEAR(s.position.x + s.axisV.x * s.halfHeight, 200, 1e-3f);  // the root stays
  }
}

TEST(Grass, FlowersAndGrassFadeOnlyInTheFadeCycle) {
  SpriteScope scope;
  DS_GrassConstructor grass;
  DS_FlowerConstructor flower;
  for (DS_BaseSpriteProp* d : std::initializer_list<DS_BaseSpriteProp*>{&grass, &flower}) {
    // Mode 2 leaves the colour unchanged whatever the intensity.
    SetIntensity(*d, 0.5f);  // mode 2: not dimmed
    EXPECT_EQ(d->FadeColor(0xFF102030u), 0xFF102030u);
    d->Timeline().mode.Load(0);
    EXPECT_EQ(d->FadeColor(0xFF102030u), 0xFF102030u);
    d->Timeline().mode.Load(1);  // after a reset the cycle is invisible
    d->Timeline().Reset();
    // Only the alpha byte is cleared; the colour bytes 102030 are kept.
    EXPECT_EQ(d->FadeColor(0xFF102030u), 0x00102030u);
    d->Timeline().fadeIn.Set(100);  // 1 s
    d->Timeline().Advance(1);
    d->Timeline().Advance(1.5f);
    // The advances leave the 1 s fade-in half done: 0x7F is 255 x 0.5, truncated.
    EXPECT_EQ(d->FadeColor(0xFF102030u), 0x7F102030u);
  }
}

TEST(Flower, SwaysAboutItsFootByTheAnimationClock) {
  SpriteScope scope(1000, 500);
  // A fresh flower for each angle, so the rotation from one case does not leak into the next.
  for (unsigned angle : {0u, 30u}) {
    SCOPED_TRACE(angle);
    DS_FlowerConstructor flower;
    EXPECT_EQ(flower.sway, 1.5f);
    // The object rectangle centres the flower at 400, 300, which is where its foot is checked.
    flower.objectRect.centerX.Load(400);
    flower.objectRect.centerY.Load(300);
    flower.spriteSize.Set(100);
    flower.angle.Set(angle);
    Sprite s;
    s.aspect = 2;
    flower.InitSprite(s);
    for (float p : {kPi / 2, 0.0f, -kPi / 6}) {
      flower.animationSpeed.SetPosition(p);
      flower.UpdateSprite(s);
      // The lean is 1.5 x sin(p) degrees: tan 1.5° at π/2, 0 at 0 and tan(-0.75°) at -π/6.
      const float k = std::tan(Deg(1.5f * std::sin(p)));
      // The expected V axis is the skewed upright (k, 1, 0) turned by the flower's own rotation,
      // so the check holds at 30° as well as at 0°.
      const D3DXVECTOR3 v = gw::Vec3TransformCoord({k, 1, 0}, flower.rotation);
      EXPECT_NEAR(s.axisV.x, v.x, 1e-5f);
      EXPECT_NEAR(s.axisV.y, v.y, 1e-5f);
      // The centre shifts against U by 50·k. At p = 0 (k = 0) it sits exactly at 400, 300.
      EXPECT_NEAR(s.position.x, 400 - s.axisU.x * 50 * k, 1e-3f);
      EXPECT_NEAR(s.position.y, 300 - s.axisU.y * 50 * k, 1e-3f);
    }
  }
}

// ---- Discharges ----

TEST(Discharge, NextFrameIsAnotherRandomFrame) {
  DS_DischargeConstructor discharge;
  // 600 calls cycle the current frame through 0 to 5. The next frame must differ from the current
  // one and stay below 6.
  discharge.frameCount = 6;
  std::set<uint32_t> seen;
  gw::srand(1);
  for (int i = 0; i < 600; ++i) {
    const uint32_t current = static_cast<uint32_t>(i % 6);
    const uint32_t next = discharge.NextFrame(current);
    EXPECT_NE(next, current);
    EXPECT_LT(next, 6u);
    if (current == 2) seen.insert(next);
  }
  // From frame 2, all five other frames turn up within its 100 calls.
  EXPECT_EQ(seen, (std::set<uint32_t>{0, 1, 3, 4, 5}));
  // With two frames it is always the other one; with fewer there is only frame 0.
  discharge.frameCount = 2;
  // With two frames the only other choice is fixed: 0 gives 1 and 1 gives 0.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(discharge.NextFrame(static_cast<uint32_t>(i % 2)), static_cast<uint32_t>(1 - i % 2));
  discharge.frameCount = 1;
  EXPECT_EQ(discharge.NextFrame(0), 0u);
  // With one frame or none, the answer is frame 0.
  discharge.frameCount = 0;
  EXPECT_EQ(discharge.NextFrame(0), 0u);
}

TEST(Discharge, TheSheetJumpsToRandomFramesInTheArray) {
  SpriteScope scope;
  DS_DischargeConstructor discharge;
  // A picture added to the scope's store, used as an 8-frame sheet at 10 frames per second.
  discharge.image.Load(spritetest::AddPicture(scope.store, 64, 8));
  discharge.sheet = true;
  discharge.frameCount = 8;
  discharge.frameRate = 10;
  discharge.spriteSize.Set(100);
  gw::srand(4);
  auto object = discharge.CreateRuntimeObject();
  DS_SpriteArrayObj& array = ArrayOf(object);
  std::vector<uint32_t> frames;
  // 120 frames at 30 per second is 4 s. Only the changes of sheet frame are recorded.
  for (int frame = 1; frame <= 120; ++frame) {
    object->UpdateFrame(frame / 30.0f);
    if (frames.empty() || frames.back() != array.SheetFrame()) frames.push_back(array.SheetFrame());
  }
  // More than 20 changes in 4 s.
  EXPECT_GT(frames.size(), 20u);
  int steps = 0;  // jumps that are not the plain next frame
  // A step that is not the previous frame plus one, modulo 8, counts as a jump. More than half of
  // the steps must be jumps.
  for (size_t i = 1; i < frames.size(); ++i) steps += frames[i] != (frames[i - 1] + 1) % 8 ? 1 : 0;
  EXPECT_GT(steps, static_cast<int>(frames.size()) / 2);
}

// ---- Stored values a show may carry ----

TEST(SpriteEffectLimits, HugeCountsAndSizesAreHeldAndNotDrawn) {
  SpriteScope scope(1000, 500);
  DS_FogConstructor fog;
  fog.image.Load(spritetest::AddPicture(scope.store, 8, 4));
  // A count of 70000 yields only kMaxSprites sprites.
  fog.spriteCount.Set(70000);
  auto fogObject = fog.CreateRuntimeObject();
  EXPECT_EQ(ArrayOf(fogObject).Sprites().size(), DS_BaseSpriteProp::kMaxSprites);

  // Rays four billion pixels wide, laid flat: finite quads (each costs at most the picture
  // it covers).
  DS_GodRayConstructor rays;
  rays.image.Load(spritetest::AddPicture(scope.store, 8, 32));
  // A size of 4e9 at slant 0: the half width must stay finite and the slope is held at kMaxSlope.
  rays.spriteSize.Set(4000000000u);
  rays.slantAngle.Set(0);
  rays.spriteCount.Set(3);
  auto rayObject = rays.CreateRuntimeObject();
  rayObject->UpdateFrame(0.1f);
  for (const Sprite& s : ArrayOf(rayObject).Sprites()) {
    EXPECT_TRUE(std::isfinite(s.halfWidth));
    EXPECT_EQ(s.axisV.x, DS_GodRayConstructor::kMaxSlope);
  }
  const auto& quads = ArrayOf(rayObject).Quads();
  ASSERT_EQ(quads.quadCount, 3u);
  // The vertex bytes are read as VertexPCT: 3 quads of 4 vertices give 12 positions, each of which
  // must be finite.
  const auto* v = reinterpret_cast<const gw::gfx::VertexPCT*>(quads.mesh.vertices->Bytes().data());
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(std::isfinite(v[i].x) && std::isfinite(v[i].y)) << i;

  // Grass swaying without bound leans at most 80 degrees.
  DS_GrassConstructor grass;
  // A sway of 1e30 degrees over 20 frames of 0.1 s: the skew is held by the 80° limit of SwaySkew,
  // and the positions stay finite.
  grass.sway = 1e30f;
  grass.spriteCount.Set(5);
  grass.spriteSize.Set(40);
  auto grassObject = grass.CreateRuntimeObject();
  for (int frame = 1; frame <= 20; ++frame) grassObject->UpdateFrame(frame * 0.1f);
  for (const Sprite& s : ArrayOf(grassObject).Sprites()) {
    EXPECT_LE(std::fabs(s.axisV.x), std::tan(Deg(80)) + 1e-3f);
    EXPECT_TRUE(std::isfinite(s.position.x));
  }
}

// ---- Blocks ----

// The DS_BaseSpriteProp block (version 7) with recognisable values.
SpriteBytes& SpriteBlock(SpriteBytes& b) {
  // Distinct values so each check finds its own: rangeRight is the second fraction, 0.75, and the
  // view block carries clock speed 75.
  const float fractions[4] = {0.125f, 0.75f, 0.25f, 0.5f};
  b.Str(u"DS_BaseSpriteProp").U32(7).ViewBlock(2, fractions, 75);
  // Sprite count 7, size 33 and additive 1 are checked. The 40 and the colour are not checked
  // directly.
  b.U32(7).U32(33).U32(40).I32(1).U32(0x00336699);
  b.F(0.5f).F(0.1f).F(0.9f).F(0.8f).F(1.2f);
  // The image link resolves to number 171, and the second link is empty.
  b.Link(u"common_res.dll", 171).Link(u"", 0);
  // Frame count 4 and the sheet flag true come from here.
  b.U32(1).F(0).U32(4).F(12).B8(true);
  // The final 21 is read back as animationSpeed scaled to 0.21.
  return b.I32(1).I32(0).I32(1).I32(0).U32(21);
}

// The static object block: a rectangle whose centre x reads back as 746 and an angle of 30.
// Versions below 2 carry two more integers, and the sprite block is nested after it.
SpriteBytes& StaticBlock(SpriteBytes& b, uint32_t version) {
  b.Str(u"DS_StatObjConstructor").U32(version).Rect(0, 0, 0, 0, 746, 401).U32(30);
  // Only the older layout carries these two integers; version 2 omits them.
  if (version < 2) b.I32(1).I32(1);
  return SpriteBlock(b);
}

TEST(SpriteEffectStream, EveryKindsBlockFromHandWrittenBytes) {
  // bytes writes a kind's block, read parses it, and check tests the kind's own fields. newest
  // marks bytes that a write must reproduce exactly.
  struct Case {
    const char* name;
    std::function<void(SpriteBytes&)> bytes;
    std::function<std::unique_ptr<DS_BaseSpriteProp>(const std::vector<uint8_t>&, size_t*)> read;
    std::function<void(const DS_BaseSpriteProp&)> check;
    bool newest = true;  // writes back to the same bytes
  };
  // Turns a type tag into a reader for that kind, so the table can hold every kind behind the same
  // function type.
  auto reader = [](auto tag) {
    using Kind = typename decltype(tag)::type;
    return [](const std::vector<uint8_t>& bytes, size_t* left) -> std::unique_ptr<DS_BaseSpriteProp> {
      return ReadKind<Kind>(bytes, left);
    };
  };
  // Flowers and discharges carry the static block, and its centre x and angle must arrive.
  auto checkStatic = [](const DS_BaseSpriteProp& d) {
    const auto& stat = static_cast<const DS_StatObjConstructor&>(d);
    EXPECT_EQ(stat.objectRect.centerX.Value(), 746);
    EXPECT_EQ(stat.angle.Value(), 30u);
  };
  const Case cases[] = {
      {"god rays", [](SpriteBytes& b) { SpriteBlock(b.Str(u"DS_GodRayConstructor").U32(1).U32(70)); },
       reader(std::type_identity<DS_GodRayConstructor>{}),
       [](const DS_BaseSpriteProp& d) { EXPECT_EQ(static_cast<const DS_GodRayConstructor&>(d).slantAngle.Value(), 70u); }},
      {"sparkles", [](SpriteBytes& b) { SpriteBlock(b.Str(u"DS_SparkleConstructor").U32(1)); },
       reader(std::type_identity<DS_SparkleConstructor>{}), [](const DS_BaseSpriteProp&) {}},
      {"ghosts",
       [](SpriteBytes& b) { SpriteBlock(b.Str(u"DS_GhostConstructor").U32(2).Str(u"DS_FishConstructor").U32(1).F(12).F(34)); },
       reader(std::type_identity<DS_GhostConstructor>{}),
       [](const DS_BaseSpriteProp& d) {
         // The ghost's speeds come from the nested fish block's two floats, 12 and 34.
         EXPECT_EQ(static_cast<const DS_GhostConstructor&>(d).maxSpeedX, 12);
         EXPECT_EQ(static_cast<const DS_GhostConstructor&>(d).maxSpeedY, 34);
       }},
      {"fog", [](SpriteBytes& b) { SpriteBlock(b.Str(u"DS_FogConstructor").U32(1).F(5).F(6)); },
       reader(std::type_identity<DS_FogConstructor>{}),
       [](const DS_BaseSpriteProp& d) {
         // The fog's drifts are the two floats 5 and 6 written before the sprite block.
         EXPECT_EQ(static_cast<const DS_FogConstructor&>(d).driftX, 5);
         EXPECT_EQ(static_cast<const DS_FogConstructor&>(d).driftY, 6);
       }},
      {"lightning", [](SpriteBytes& b) { SpriteBlock(b.Str(u"DS_LightingConstructor").U32(1)); },
       reader(std::type_identity<DS_LightingConstructor>{}), [](const DS_BaseSpriteProp&) {}},
      {"grass", [](SpriteBytes& b) { SpriteBlock(b.Str(u"DS_GrassConstructor").U32(2).F(7.5f)); },
       reader(std::type_identity<DS_GrassConstructor>{}),
       [](const DS_BaseSpriteProp& d) { EXPECT_EQ(static_cast<const DS_GrassConstructor&>(d).sway, 7.5f); }},
      {"flower", [](SpriteBytes& b) { StaticBlock(b.Str(u"DS_FlowerConstructor").U32(1).F(2.5f), 2); },
       reader(std::type_identity<DS_FlowerConstructor>{}),
       [checkStatic](const DS_BaseSpriteProp& d) {
         // The flower's sway 2.5 precedes the static block, which is checked after it.
         EXPECT_EQ(static_cast<const DS_FlowerConstructor&>(d).sway, 2.5f);
         checkStatic(d);
       }},
      {"flower, older static block", [](SpriteBytes& b) { StaticBlock(b.Str(u"DS_FlowerConstructor").U32(1).F(2.5f), 1); },
       reader(std::type_identity<DS_FlowerConstructor>{}), checkStatic, false},
      {"discharge", [](SpriteBytes& b) { StaticBlock(b.Str(u"DS_DischargeConstructor").U32(1), 2); },
       reader(std::type_identity<DS_DischargeConstructor>{}), checkStatic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteScope scope(1000, 500);
    SpriteBytes b;
    c.bytes(b);
    // left starts at 99, so a reader that never sets it fails the check that all bytes were used.
    size_t left = 99;
    std::unique_ptr<DS_BaseSpriteProp> d = c.read(b.Get(), &left);
    EXPECT_EQ(left, 0u);
    c.check(*d);
    // The sprite block's fields arrive whatever the kind.
    EXPECT_EQ(d->rangeRight, 0.75f);
    EXPECT_EQ(d->clockSpeed.Value(), 75u);
    EXPECT_EQ(d->spriteCount.Value(), 7u);
    EXPECT_EQ(d->spriteSize.Value(), 33u);
    EXPECT_EQ(d->additive.Value(), 1);
    EXPECT_EQ(d->image.Number(), 171);
    EXPECT_EQ(d->frameCount, 4u);
    EXPECT_TRUE(d->sheet);
    EXPECT_FLOAT_EQ(d->animationSpeed.Scaled(), 0.21f);
    const std::vector<uint8_t> written = WriteKind(*d);
    // Only the newest layout writes back the same bytes. The older static block is written in the
    // newer form.
    if (c.newest) {
      EXPECT_EQ(written, b.Get());
    }
    // Reading the written bytes again and writing them must give the same bytes, so one round trip
    // is stable even for the older layout.
    std::unique_ptr<DS_BaseSpriteProp> again = c.read(written, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(WriteKind(*again), written);
  }
}

TEST(SpriteEffectStream, ATruncatedBlockIsAMediaErrorNotACrash) {
  SpriteBytes b;
  SpriteBlock(b.Str(u"DS_FogConstructor").U32(1).F(5).F(6));
  std::vector<uint8_t> bytes = b.Get();
  // Cuts at the last byte, at the middle and after 30 bytes. Each must throw rather than read past
  // the end.
  for (size_t cut : {bytes.size() - 1, bytes.size() / 2, size_t{30}}) {
    // The cast to long gives the iterator a signed offset.
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    EXPECT_ANY_THROW(ReadKind<DS_FogConstructor>(part));
  }
}

}  // namespace
