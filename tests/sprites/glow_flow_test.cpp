// Edge controls at every edge in every mode, the flowing kinds (rain falls, wraps and
// thins out with its timeline), the explosion's noise replay, the discharge's paths, the
// glowing object's passes and its private surface across a device loss, and every block
// version of these kinds from hand-written bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "base/random.h"
#include "doc/store/paint_surface.h"
#include "objects/ds_abobj.h"
#include "sprite_fixture.h"
#include "sprite_scene.h"
#include "sprites/ds_bound_control.h"
#include "sprites/ds_discharge_fx_constructor.h"
#include "sprites/ds_explosion_constructor.h"
#include "sprites/ds_flow_constructor.h"
#include "sprites/ds_fx_obj.h"
#include "sprites/ds_glowing_obj.h"
#include "sprites/ds_rain_constructor.h"

namespace {

using spritetest::ReadKind;
using spritetest::SpriteBytes;
using spritetest::SpriteScope;
using spritetest::WriteKind;

// ---------------------------------------------------------------------------------------
// Edge controls. The owner's range is the whole 1000 x 500 picture; sprites are 20 x 20.

struct EdgeGeometry {
  // The edge value doubles as an index into the four-element tables below, in the order top,
  // bottom, left, right.
  int32_t edge;
  // "Outside" lies 11 beyond the edge, more than the 10-pixel half size. "Crossing" sits at 5,
  // overlapping the edge.
  D3DXVECTOR3 outside;   // wholly beyond the edge
  D3DXVECTOR3 crossing;  // crossing it, moving towards it
  D3DXVECTOR3 inside;
  // The factors give the direction of motion outward: along y for top and bottom, along x for left
  // and right.
  D3DXVECTOR3 towards;   // sign factors of a sprite moving out through the edge
};

const EdgeGeometry kEdges[] = {
    {DS_BoundControl::kTop, {500, -11, 0}, {500, 5, 0}, {500, 250, 0}, {1, -1, 0}},
    {DS_BoundControl::kBottom, {500, 511, 0}, {500, 495, 0}, {500, 250, 0}, {1, 1, 0}},
    {DS_BoundControl::kLeft, {-11, 250, 0}, {5, 250, 0}, {500, 250, 0}, {-1, 1, 0}},
    {DS_BoundControl::kRight, {1011, 250, 0}, {995, 250, 0}, {500, 250, 0}, {1, 1, 0}},
};

class EdgeControl : public ::testing::TestWithParam<EdgeGeometry> {
 protected:
  EdgeControl() {
    // Each parameter binds the control to its own edge before any frame.
    control.Bind(GetParam().edge);
    sprite.halfWidth = sprite.halfHeight = 10;
  }
  // Top and bottom edges come first in the order, so edge <= kBottom selects the edges where y is
  // the coordinate that matters.
  bool Vertical() const { return GetParam().edge <= DS_BoundControl::kBottom; }
  float Along(const D3DXVECTOR3& v) const { return Vertical() ? v.y : v.x; }
  // One frame of `step` sprite seconds, then the control.
  bool Frame(float step = 0.1f) {
    // The step sets frameStep and advances the sprite clock, which the control's fades and pauses
    // are timed by. The return is the control's answer: false when it left the sprite alone.
    owner.frameStep = step;
    owner.spriteClock += step;
    return control.Apply(owner, sprite);
  }

  // Declared before the owner, so the 1000 x 500 scope exists when the owner is constructed.
  SpriteScope scope{1000, 500};
  DS_FlowConstructor owner;
  DS_BoundControl control;
  Sprite sprite;
};

TEST_P(EdgeControl, WrapFadesOutPausesReentersOppositeAndFadesIn) {
  control.mode.Load(DS_BoundControl::kWrap);
  // A 500 ms fade-out, a 200 ms fade-in and a pause fixed at exactly 1 s, so the frame counts
  // below are exact.
  control.fadeOutTime.Load(500);
  control.fadeInTime.Load(200);
  control.minPause.Load(1000);
  control.maxPause.Load(1000);
  sprite.position = GetParam().inside;
  EXPECT_FALSE(Frame()) << "inside the range nothing happens";
  sprite.position = GetParam().outside;
  ASSERT_TRUE(Frame());
  EXPECT_EQ(sprite.activeEdge, GetParam().edge);
  EXPECT_EQ(sprite.phase, 1.0f) << "the fade-out starts in the next frame";
  // Five frames of 0.1 s cover the 500 ms fade-out.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
  EXPECT_NEAR(sprite.phase, 0.0f, 1e-5f) << "500 ms of sprite clock to fade out";
  // Set to exactly 0 so the next frame sees a finished fade rather than a tiny remainder.
  sprite.phase = 0;
  ASSERT_TRUE(Frame());
  EXPECT_EQ(sprite.activeEdge, -1);
  EXPECT_TRUE(sprite.holding);
  // The pause ends 1 s of sprite clock from now.
  EXPECT_NEAR(sprite.resumeTime, owner.spriteClock + 1.0f, 1e-5f);

  // In again just inside the opposite edge, somewhere along it.
  ASSERT_TRUE(Frame());
  EXPECT_TRUE(sprite.reentering);
  // Indexed by edge: leaving at the top re-enters at y 509, just past the bottom edge with 1 pixel
  // overlapping. Bottom gives -9, left gives x 1009 and right gives x -9.
  const float expected[4] = {500 + 10 - 1, 0 - 10 + 1, 1000 + 10 - 1, 0 - 10 + 1};
  EXPECT_FLOAT_EQ(Along(sprite.position), expected[GetParam().edge]);
  const float across = Vertical() ? sprite.position.x : sprite.position.y;
  EXPECT_GE(across, 0);
  EXPECT_LE(across, Vertical() ? 1000 : 500);
  // Held invisible for the pause, then faded in over 200 ms and let go.
  int held = 0;
  // The cap of 100 stops the loop should holding never clear. Ten frames make the 1 s pause.
  while (sprite.holding && held < 100) {
    ASSERT_TRUE(Frame());
    ++held;
  }
  EXPECT_EQ(held, 10);
  // The frame that ends the hold already fades in by 0.1 / 0.2 s = 0.5, and the next frame
  // completes it.
  EXPECT_FLOAT_EQ(sprite.phase, 0.5f);
  ASSERT_TRUE(Frame());
  EXPECT_FLOAT_EQ(sprite.phase, 1.0f);
  // One more frame releases the sprite from the edge.
  ASSERT_TRUE(Frame());
  EXPECT_EQ(sprite.activeEdge, -1);
  EXPECT_FALSE(sprite.reentering);
}

TEST_P(EdgeControl, WrapMovesAFadedSpriteAtOnceAndZeroTimesAreInstant) {
  control.mode.Load(DS_BoundControl::kWrap);
  // No fade or pause times are loaded here, and a sprite already at phase 0 skips the fade-out.
  sprite.position = GetParam().outside;
  sprite.phase = 0;
  ASSERT_TRUE(Frame());
  EXPECT_TRUE(sprite.reentering) << "already faded out: moved at once";
  ASSERT_TRUE(Frame());  // pause 0: over at once, phase straight to 1
  EXPECT_FALSE(sprite.holding);
  EXPECT_EQ(sprite.phase, 1.0f);
}

TEST_P(EdgeControl, BounceReversesOnceAndKeepsTheSpriteInside) {
  control.mode.Load(DS_BoundControl::kBounce);
  // Crossing and still moving outward: the bounce flips only the component along the edge's axis.
  sprite.position = GetParam().crossing;
  sprite.direction = GetParam().towards;
  const float before = Along(sprite.direction);
  ASSERT_TRUE(Frame());
  EXPECT_EQ(Along(sprite.direction), -before);
  // A second frame near the edge must not flip it back.
  ASSERT_TRUE(Frame());
  EXPECT_EQ(Along(sprite.direction), -before) << "reversed once only";
  const float p = Along(sprite.position);
  // The sprite is put one pixel plus its half size inside the range: 11 from the low edge or
  // extent - 11 from the high edge.
  const float low = 0 + 10 + 1, high = (Vertical() ? 500.0f : 1000.0f) - 10 - 1;
  EXPECT_TRUE(p == low || p == high) << p;
  EXPECT_EQ(sprite.activeEdge, -1) << "no longer crossing: let go";
}

TEST_P(EdgeControl, TurnBackHoldsForThePauseThenComesBack) {
  control.mode.Load(DS_BoundControl::kTurnBack);
  control.minPause.Load(1000);
  control.maxPause.Load(1000);
  sprite.position = GetParam().crossing;
  // Crossing is not enough for a turn back; only the outside position in the next step triggers
  // it.
  EXPECT_FALSE(Frame()) << "only a sprite wholly beyond the edge turns";
  sprite.position = GetParam().outside;
  sprite.direction = GetParam().towards;
  const float before = Along(sprite.direction);
  ASSERT_TRUE(Frame());
  EXPECT_EQ(Along(sprite.direction), -before);
  EXPECT_TRUE(sprite.holding);
  int held = 0;
  while (sprite.holding && held < 100) {
    ASSERT_TRUE(Frame());
    ++held;
  }
  EXPECT_EQ(held, 10) << "1 s of sprite clock";
  // Held just at the edge (within one half size beyond it), so it is let go with the pause.
  const float edgeLine[4] = {0 - 10 + 1, 500 + 10 - 1, 0 - 10 + 1, 1000 + 10 - 1};
  EXPECT_EQ(Along(sprite.position), edgeLine[GetParam().edge]);
  EXPECT_EQ(sprite.activeEdge, -1);
  EXPECT_EQ(Along(sprite.direction), -before) << "and it goes back the way it came";
}

// Test names for the four parameters, indexed by edge.
const char* const kEdgeNames[4] = {"Top", "Bottom", "Left", "Right"};

INSTANTIATE_TEST_SUITE_P(Edges, EdgeControl, ::testing::ValuesIn(kEdges),
                         [](const ::testing::TestParamInfo<EdgeGeometry>& info) {
                           return std::string(kEdgeNames[info.param.edge]);
                         });

// A sprite owned by the top edge is ignored by the right control even though it lies wholly beyond
// the right edge.
TEST(EdgeControls, AnotherEdgesSpriteAndUnknownModesAreLeftAlone) {
  SpriteScope scope(1000, 500);
  DS_FlowConstructor owner;
  Sprite s;
  s.halfWidth = s.halfHeight = 10;
  s.position = {1011, 250, 0};
  s.activeEdge = DS_BoundControl::kTop;
  EXPECT_FALSE(owner.bounds[DS_BoundControl::kRight].Apply(owner, s));
  s.activeEdge = -1;
  // An unknown mode 7 leaves the sprite alone as well.
  owner.bounds[DS_BoundControl::kRight].mode.Load(7);
  EXPECT_FALSE(owner.bounds[DS_BoundControl::kRight].Apply(owner, s));
  // A copy is bound to the copy's own edges.
  DS_FlowConstructor copy(owner);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(copy.bounds[static_cast<size_t>(i)].EdgeIndex(), i);
  EXPECT_EQ(copy.bounds[DS_BoundControl::kRight].mode.Value(), 7);
}

// ---------------------------------------------------------------------------------------
// Flowing kinds.

std::shared_ptr<DS_ABObj> Made(const DS_ABObj_Constructor& d) {
  // The object is restarted before use, so every test begins from the start of its timeline.
  auto object = d.CreateRuntimeObject();
  object->Restart();
  return object;
}

void Play(DS_ABObj& object, float from, float to, float loop = -1) {
  // Steps of 1/30 s, the last clipped at `to`. A positive loop wraps the timeline through fmod,
  // e.g. loop 4 at t 5.1 gives 1.1.
  for (float t = from; t < to;) {
    t = std::fmin(to, t + 1.0f / 30);
    object.UpdateFrame(t);
    if (loop > 0) object.SetLoopTime(std::fmod(t, loop));
  }
}

// A dynamic_cast of a reference, so an object of the wrong kind throws std::bad_cast instead of
// reading garbage.
const ParticleGeomArray& Array(const DS_ABObj& object) { return dynamic_cast<const ParticleGeomArray&>(object); }

TEST(Rain, FallsStraightDownAndKeepsFallingThroughTheTop) {
  SpriteScope scope(1000, 500);
  // Seeded before construction, so the drops' placement repeats.
  gw::srand(3);
  DS_RainConstructor rain;
  rain.spriteCount.Set(40);
  rain.spriteSize.Set(40);
  auto object = Made(rain);
  // A copy, because the vector reference below sees the live sprites.
  const std::vector<Sprite> start = Array(*object).Sprites();
  Play(*object, 0, 0.1f);
  const std::vector<Sprite>& now = Array(*object).Sprites();
  for (size_t i = 0; i < now.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(now[i].velocity.x, 0, 1e-3f);
    // The fall speed is the rain's flow speed 2000 times the drop's size factor, which lies
    // between 0.5 and 1.
    EXPECT_NEAR(now[i].velocity.y, 2000 * now[i].sizeFactor, 0.5f);
    EXPECT_GE(now[i].sizeFactor, 0.5f);
    EXPECT_LE(now[i].sizeFactor, 1.0f);
    EXPECT_FLOAT_EQ(now[i].axisU.x, 1.0f) << "turned to the flow and by 3 pi / 2: upright";
    // Only drops free of an edge control and not re-entering must have moved down; the others may
    // have been moved by wrapping.
    if (now[i].activeEdge == -1 && !now[i].reentering) EXPECT_GT(now[i].position.y, start[i].position.y);
  }
  // Several seconds later the drops are still falling in the picture, not lost below it.
  Play(*object, 0.1f, 4.0f);
  int visible = 0;
  for (const Sprite& s : Array(*object).Sprites()) {
    if (s.position.y > 0 && s.position.y < 500 && (s.spriteColor >> 24) > 0) ++visible;
    // The slack below the picture is two half heights plus 400 pixels, i.e. 0.2 s of fall at full
    // speed.
    EXPECT_LT(s.position.y, 500 + 2 * std::fabs(s.halfHeight) + 2000 * 0.2f);
  }
  // More than half of the 40 drops are still visible in the picture after 4 s.
  EXPECT_GT(visible, 20);
}

TEST(Flow, AngleTurnsTheFlowAndTheTimelineThinsTheSprites) {
  SpriteScope scope(1000, 500);
  DS_FlowConstructor flow;
  flow.flowSpeed = 100;
  // Angle 0 flows along +x. 90 flows towards negative y, because picture y grows downward. 270
  // flows down.
  EXPECT_NEAR(flow.FlowVector().x, 100, 1e-3f);
  flow.flowAngle.Set(90);
  EXPECT_NEAR(flow.FlowVector().y, -100, 1e-3f) << "90 degrees flows up the picture";
  flow.flowAngle.Set(270);
  EXPECT_NEAR(flow.FlowVector().y, 100, 1e-3f);
  // For the downward flow the cross vector points to -x.
  EXPECT_NEAR(flow.CrossVector().x, -1, 1e-6f);

  flow.spriteCount.Set(10);
  flow.Timeline().mode.Load(2);
  // The timeline sits at loop time 1 on the 2 s rise, giving intensity 0.5, so 10 sprites thin to
  // 5.
  flow.Timeline().InsertEnvelope({0, 10, 2, 8});
  flow.Timeline().SetLoopTime(1);
  flow.Timeline().Advance(1);
  EXPECT_EQ(flow.SpriteCount(), 5u);
  // Thinning a single sprite must still leave one.
  flow.spriteCount.Set(1);
  EXPECT_EQ(flow.SpriteCount(), 1u) << "a single sprite stays";
}

TEST(Flow, ThinnedSpritesAreDrawnFewerFromTheSameBuffers) {
  SpriteScope scope(1000, 500);
  DS_FlowConstructor flow;
  flow.spriteCount.Set(10);
  flow.spriteSize.Set(20);
  flow.image.Load(spritetest::AddPicture(scope.store, 8, 8));
  flow.Timeline().mode.Load(2);
  flow.Timeline().InsertEnvelope({0, 10, 2, 8});
  auto object = Made(flow);
  object->SetLoopTime(1);
  Play(*object, 0, 0.1f);
  EXPECT_EQ(Array(*object).Quads().quadCount, 5u);
  // 40 vertices are four for each of the 10 sprites, so the buffers keep the full count while only
  // 5 quads are drawn.
  EXPECT_EQ(Array(*object).Quads().mesh.vertexCount, 40u);
}

TEST(Flow, OrientationModesFaceTheMotion) {
  SpriteScope scope(1000, 500);
  DS_FlowConstructor flow;
  flow.flowAngle.Set(180);  // to the left
  // In mode 2, with the flow to the left, U points along the motion (-1).
  flow.orientationMode.Set(2);
  Sprite s;
  flow.InitSprite(s);
  flow.frameStep = 0.01f;
  flow.UpdateSprite(s);
  EXPECT_EQ(s.axisU.x, -1.0f);
  flow.flowAngle.Set(270);
  // In mode 3, with the flow down, V points along the motion and U stays at +x.
  flow.orientationMode.Set(3);
  flow.UpdateSprite(s);
  EXPECT_EQ(s.axisV.y, 1.0f);
  EXPECT_EQ(s.axisU.x, 1.0f);
}

// ---------------------------------------------------------------------------------------
// Explosion.

TEST(Explosion, TheKthRenewalIsTheKthPairOfTheSeed) {
  // k renewals are compared with drawing k pairs of randf(0, 1) from the same seed.
  for (uint32_t k : {1u, 2u, 7u, 300u}) {
    gw::srand(12345);
    float x = 0, y = 0;
    for (uint32_t i = 0; i < k; ++i) {
      x = gw::randf(0, 1);
      y = gw::randf(0, 1);
    }
    const uint32_t after = gw::RandState();
    float jx = -1, jy = -1;
    DS_ExplosionConstructor::SeededPair(12345, k, jx, jy);
    EXPECT_EQ(jx, x) << k;
    EXPECT_EQ(jy, y) << k;
    // After SeededPair the state equals that after drawing the k pairs, which is also the state
    // before the call, so the global draw sequence is undisturbed.
    EXPECT_EQ(gw::RandState(), after) << "the generator is left where drawing leaves it";
  }
}

// The new offsets of each renewal in each appearance of an explosion that is visible for
// 3 s of every 4 s (loop time 0.5 ... 3.5).
std::vector<std::vector<std::pair<float, float>>> Appearances(int randomSwitch) {
  SpriteScope scope(1000, 500);
  // The global seed differs from the explosion's own seed 77, so matching replays must come from
  // the latter.
  gw::srand(99);
  DS_ExplosionConstructor d;
  d.seed.Set(77);
  d.randomSwitch.Set(randomSwitch);
  d.Timeline().mode.Load(2);
  // Visible from loop time 0.5 to 3.5 of each 4 s loop. Up to 8.9 s that makes appearances from
  // 0.5, 4.5 and 8.5.
  d.Timeline().InsertEnvelope({0.5f, 3.5f, 1.0f, 3.0f});
  auto object = Made(d);
  // The noise state is read from the runtime object's own description, not from d.
  const auto& clone = static_cast<const DS_ExplosionConstructor&>(object->Description());
  // Starts with one group; the first appearance fills it.
  std::vector<std::vector<std::pair<float, float>>> out(1);
  std::pair<float, float> last{clone.NoiseOffsets().newX, clone.NoiseOffsets().newY};
  bool wasInvisible = false;
  for (float t = 0; t < 8.9f;) {
    t += 1.0f / 30;
    object->UpdateFrame(t);
    object->SetLoopTime(std::fmod(t, 4.0f));
    const bool invisible = clone.Timeline().CurrentState() == 1;
    // A new group opens on entering invisibility only if the current group has entries, so the
    // invisible time before 0.5 s does not open an empty first group.
    if (invisible && !wasInvisible && !out.back().empty()) out.emplace_back();
    wasInvisible = invisible;
    const std::pair<float, float> now{clone.NoiseOffsets().newX, clone.NoiseOffsets().newY};
    // Only changed offsets seen while visible are recorded, one per renewal.
    if (now != last && !invisible) out.back().push_back(now);
    last = now;
  }
  return out;
}

TEST(Explosion, NoiseOffsetsReplayAfterAnInvisiblePhase) {
  const auto seeded = Appearances(0);
  ASSERT_GE(seeded.size(), 2u);
  ASSERT_GE(seeded[0].size(), 4u);
  ASSERT_GE(seeded[1].size(), 4u);
  // With the random switch off, the first four renewals of the second appearance repeat those of
  // the first.
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(seeded[0][k], seeded[1][k]) << k;
  float x = 0, y = 0;
  DS_ExplosionConstructor::SeededPair(77, 1, x, y);
  EXPECT_EQ(seeded[1][0], std::make_pair(x, y)) << "the first renewal gives the seed's first pair";

  // With the random switch on, the first renewal of the next appearance differs.
  const auto random = Appearances(1);
  ASSERT_GE(random.size(), 2u);
  ASSERT_GE(random[1].size(), 1u);
  EXPECT_NE(random[0][0], random[1][0]) << "with the random switch on, fresh values";
}

TEST(Explosion, LoadingAgainAfterADeviceResetKeepsTheNoiseRunning) {
  SpriteScope scope(1000, 500);
  DS_ExplosionConstructor d;
  auto object = Made(d);
  // 2.6 s of play gives more than three renewals.
  Play(*object, 0, 2.6f);
  const auto& clone = static_cast<const DS_ExplosionConstructor&>(object->Description());
  const uint32_t renewals = clone.Renewals();
  const float x = clone.NoiseOffsets().newX;
  EXPECT_GT(renewals, 3u);
  // Releasing and preparing device objects again must keep both the renewal count and the current
  // offset.
  object->ReleaseDeviceObjects();
  object->PrepareDeviceObjects();
  EXPECT_EQ(clone.Renewals(), renewals);
  EXPECT_EQ(clone.NoiseOffsets().newX, x);
}

TEST(Explosion, GrowsWhileFadingInAndVanishesWhenInvisible) {
  SpriteScope scope(1000, 500);
  DS_ExplosionConstructor d;
  d.position.Set({300, 200, 0});
  d.Timeline().mode.Load(2);
  // Fading in from loop time 1 to 3, full until 4, then out by 5.
  d.Timeline().InsertEnvelope({1, 5, 3, 4});
  auto object = Made(d);
  object->SetLoopTime(0.5f);
  Play(*object, 0, 0.2f);
  // A reference into the sprite vector, read again after each Play.
  const Sprite& s = Array(*object).Sprites().front();
  // At loop time 0.5 the explosion has not started, so the size is 0.
  EXPECT_EQ(s.halfWidth, 0) << "invisible";
  object->SetLoopTime(2);  // halfway through the fade-in: intensity 0.5
  Play(*object, 0.2f, 0.3f);
  // Size is 125 x (0.25 + 0.75 x intensity): 78.125 at intensity 0.5 and 125 at full. It grows
  // through size while the phase stays 1.
  EXPECT_FLOAT_EQ(s.halfWidth, 125 * (0.25f + 0.75f * 0.5f));
  EXPECT_EQ(s.phase, 1.0f);
  EXPECT_EQ(s.position, (D3DXVECTOR3{300, 200, 0}));
  object->SetLoopTime(3.5f);
  Play(*object, 0.3f, 0.4f);
  EXPECT_FLOAT_EQ(s.halfWidth, 125);
  EXPECT_EQ(d.clockSpeed.Value(), 100u);
}

TEST(Explosion, DrawsItsSpriteWithTheNoiseShaderOnlyWhenItHasAnEffect) {
  // A 320 x 180 recording device. Draw calls with two primitives are single quads.
  gw::gfx::RecordingDevice device(320, 180);
  spritetest::SpriteScene scene(device, 320, 180);
  DS_ExplosionConstructor d;
  auto object = Made(d);
  ASSERT_NE(dynamic_cast<DS_FXObj*>(object.get()), nullptr);
  Play(*object, 0, 1.0f);
  auto draws = [&] {
    int n = 0;
    for (const auto& c : device.Calls()) n += c.kind == gw::gfx::RecordedCall::Kind::DrawIndexed && c.primitiveCount == 2;
    return n;
  };
  device.ClearCalls();
  scene.Frame({object.get()});
  EXPECT_EQ(draws(), 1);
  // With the effect file set to key 9999, which gives no effect in this scene, the explosion draws
  // no quad at all.
  d.effectFile.Load(gw::KeyFromModule(u"common_res.dll", 9999));
  auto without = Made(d);
  Play(*without, 0, 1.0f);
  device.ClearCalls();
  scene.Frame({without.get()});
  EXPECT_EQ(draws(), 0);
}

// ---------------------------------------------------------------------------------------
// Discharge.

TEST(Discharge, OneSegmentIsAStraightLineWithTheWholePicture) {
  SpriteScope scope(1000, 500);
  DS_DischargeFXConstructor d;
  d.dischargeStart.Set({100, 200, 0});
  d.dischargeEnd.Set({500, 200, 0});
  d.spriteCount.Set(1);
  auto object = Made(d);
  Play(*object, 0, 0.05f);
  const Sprite& s = Array(*object).Sprites().front();
  EXPECT_NEAR(s.position.x, 300, 1e-3f);
  EXPECT_NEAR(s.position.y, 200, 1e-3f);
  EXPECT_NEAR(s.axisU.x, 1, 1e-6f);
  EXPECT_NEAR(s.halfWidth, 200, 1e-3f);
  // The half height is half the default sprite size 50.
  EXPECT_EQ(s.halfHeight, 25);
  EXPECT_EQ(s.uRange[0], 0.0f);
  EXPECT_EQ(s.uRange[1], 1.0f);
  // The full width of the picture along the segment, and one half of it across.
  EXPECT_TRUE((s.vRange[0] == 0.5f || s.vRange[1] == 0.5f)) << "one half of the picture";
}

TEST(Discharge, PathsWanderButEndAtTheEnd) {
  SpriteScope scope(1000, 500);
  DS_DischargeFXConstructor d;
  d.dischargeStart.Set({100, 100, 0});
  d.dischargeEnd.Set({900, 300, 0});
  d.spriteCount.Set(6);
  gw::srand(5);
  // Six segments from seed 5. The first segment's start and the last one's end are recovered from
  // centre, direction and length.
  const auto path = d.BuildPath(6);
  ASSERT_EQ(path.size(), 6u);
  const auto& first = path.front();
  const D3DXVECTOR3 begin = first.centre - first.direction * (first.length / 2);
  EXPECT_NEAR(begin.x, 100, 1e-2f);
  EXPECT_NEAR(begin.y, 100, 1e-2f);
  const auto& last = path.back();
  const D3DXVECTOR3 end = last.centre + last.direction * (last.length / 2);
  EXPECT_NEAR(end.x, 900, 1e-2f);
  EXPECT_NEAR(end.y, 300, 1e-2f);
  bool bent = false;
  // The straight line has slope 200 / 800 = 0.25. At least one segment must deviate from it by
  // more than 0.05.
  for (const auto& s : path) bent = bent || std::fabs(s.direction.y / s.direction.x - 0.25f) > 0.05f;
  EXPECT_TRUE(bent);
  // The middle segments show the middle of the picture, the ends its caps.
  auto object = Made(d);
  Play(*object, 0, 0.05f);
  const auto& sprites = Array(*object).Sprites();
  EXPECT_EQ(sprites[0].uRange[0], 0.0f);
  // The middle segments use the picture from 0.195 to 0.805. The first starts at 0 and the last
  // ends at 1, showing the caps.
  EXPECT_EQ(sprites[2].uRange[0], 0.195f);
  EXPECT_EQ(sprites[2].uRange[1], 0.805f);
  EXPECT_EQ(sprites[5].uRange[1], 1.0f);
}

TEST(Discharge, UnplacedEndpointsGetDefaultsAndThePictureFollowsItsSetting) {
  SpriteScope scope(1000, 500);
  DS_DischargeFXConstructor d;
  d.picture.Set(1);
  auto object = Made(d);
  const auto& clone = static_cast<const DS_DischargeFXConstructor&>(object->Description());
  // Endpoints that were never placed get 100, 100 and 900, 400 on the 1000 x 500 picture.
  EXPECT_EQ(clone.dischargeStart.Value(), (D3DXVECTOR3{100, 100, 0}));
  EXPECT_EQ(clone.dischargeEnd.Value(), (D3DXVECTOR3{900, 400, 0}));
  // Picture setting 1 selects kThickPicture as the image.
  EXPECT_EQ(clone.image.Number(), DS_DischargeFXConstructor::kThickPicture);
  // Placed endpoints stay where the show put them.
  d.dischargeStart.Set({10, 20, 0});
  d.dischargeEnd.Set({30, 40, 0});
  auto placed = Made(d);
  EXPECT_EQ(static_cast<const DS_DischargeFXConstructor&>(placed->Description()).dischargeEnd.Value(),
            (D3DXVECTOR3{30, 40, 0}));
}

// ---------------------------------------------------------------------------------------
// Glowing object: passes, surface, device loss.

// Draw calls into `target` (null: not into any paint surface).
int DrawsInto(const gw::gfx::RecordingDevice& device, const gw::gfx::TexturePtr& target) {
  // Counts indexed, plain and user-pointer draws whose target equals `target`. With null, those
  // are the draws not sent to a paint surface.
  int n = 0;
  for (const auto& c : device.Calls()) {
    const bool draw = c.kind == gw::gfx::RecordedCall::Kind::DrawIndexed || c.kind == gw::gfx::RecordedCall::Kind::Draw ||
                      c.kind == gw::gfx::RecordedCall::Kind::DrawUP;
    if (draw && c.target == target) ++n;
  }
  return n;
}

TEST(Glow, HaloIntoItsOwnSurfaceWhichSurvivesADeviceLoss) {
  gw::gfx::RecordingDevice device(320, 180);
  spritetest::SpriteScene scene(device, 320, 180);
  DS_DischargeFXConstructor d;
  d.spriteCount.Set(4);
  auto object = Made(d);
  auto* glowing = dynamic_cast<DS_GlowingObj*>(object.get());
  ASSERT_NE(glowing, nullptr);
  // The glowing object asks for the scene texture, and its surface is made at 512 x 512.
  EXPECT_TRUE(glowing->NeedsSceneTexture());
  const std::shared_ptr<gw::PaintSurface> surface = glowing->Surface();
  ASSERT_TRUE(surface && surface->IsValid());
  EXPECT_EQ(surface->Width(), 512u);
  EXPECT_EQ(surface->Height(), 512u);

  Play(*object, 0, 0.5f);
  device.ClearCalls();
  scene.Frame({object.get()});
  // Exactly one draw goes into the surface's current texture per frame.
  EXPECT_EQ(DrawsInto(device, surface->Current()), 1) << "the halo pass";
  const int beforeLoss = static_cast<int>(device.Calls().size());
  EXPECT_GT(beforeLoss, 0);

  // A lost device invalidates the surface. After the reset and a release and prepare of the
  // object, the same surface object is valid again.
  scene.Store().OnLostDevice();
  EXPECT_FALSE(surface->IsValid());
  scene.Store().OnDeviceReset();
  object->ReleaseDeviceObjects();
  object->PrepareDeviceObjects();
  EXPECT_EQ(glowing->Surface(), surface) << "the same surface, made again by the store";
  ASSERT_TRUE(surface->IsValid());
  device.ClearCalls();
  scene.Frame({object.get()});
  EXPECT_EQ(DrawsInto(device, surface->Current()), 1);

  // Another object made from the same description has a surface of its own.
  auto second = Made(d);
  auto* other = dynamic_cast<DS_GlowingObj*>(second.get());
  EXPECT_NE(other->SurfaceKey(), glowing->SurfaceKey());
  EXPECT_NE(other->Surface(), surface);
}

TEST(Glow, IntensityZeroDrawsNoGlowButStillTheSprites) {
  gw::gfx::RecordingDevice device(320, 180);
  spritetest::SpriteScene scene(device, 320, 180);
  DS_DischargeFXConstructor d;
  d.spriteCount.Set(3);
  // Mode 2 with no envelope inserted gives intensity 0, so no halo is drawn.
  d.Timeline().mode.Load(2);  // no envelope: intensity 0
  auto object = Made(d);
  auto* glowing = dynamic_cast<DS_GlowingObj*>(object.get());
  Play(*object, 0, 0.3f);
  device.ClearCalls();
  scene.Frame({object.get()});
  EXPECT_EQ(DrawsInto(device, glowing->Surface()->Current()), 0);
  int spriteDraws = 0;
  for (const auto& c : device.Calls()) {
    // The sprites still go out as one indexed draw of 6 triangles (three quads) to no paint
    // surface, with alpha 0 in their vertex colours.
    if (c.kind == gw::gfx::RecordedCall::Kind::DrawIndexed && c.primitiveCount == 6 && c.target == nullptr) {
      ++spriteDraws;
      EXPECT_EQ(c.Vertex<gw::gfx::VertexPCT>(0).color >> 24, 0u) << "faded vertex colours";
    }
  }
  EXPECT_EQ(spriteDraws, 1);
}

// ---------------------------------------------------------------------------------------
// Blocks from hand-written bytes.

// The sprite block (version 7) with the view and object blocks.
SpriteBytes& SpriteBlock(SpriteBytes& b) {
  // The whole picture as range and clock speed 60.
  const float fractions[4] = {0, 1, 0, 1};
  b.Str(u"DS_BaseSpriteProp").U32(7).ViewBlock(2, fractions, 60);
  // Sprite count 12, size 30 and image 153 are checked by ExpectFlow.
  b.U32(12).U32(30).U32(0).I32(1).U32(0x00FFEEDD);
  b.F(0).F(0).F(1).F(0.5f).F(1);
  b.Link(u"common_res.dll", 153).Link(u"", 0);
  b.U32(1).F(0).U32(1).F(0).B8(false).I32(0).I32(0).I32(0).I32(0).U32(100);
  return b;
}

// A bound control block, version 1: mode, fade-out, fade-in, minimum pause and maximum pause, in
// the order ExpectFlow reads them back.
SpriteBytes& Bound(SpriteBytes& b, int32_t mode, uint32_t out, uint32_t in, uint32_t lo, uint32_t hi) {
  return b.Str(u"DS_BoundControl").U32(1).I32(mode).U32(out).U32(in).U32(lo).U32(hi);
}

SpriteBytes& FlowBlock(SpriteBytes& b, uint32_t version) {
  // Angle 250, two lateral values, flow speed 1500 and orientation 2, followed by the four bounds
  // in edge order.
  b.Str(u"DS_FlowConstructor").U32(version).U32(250).U32(4).U32(8).F(1500).I32(2);
  Bound(b, 0, 100, 200, 300, 400);
  Bound(b, 1, 0, 0, 0, 0);
  Bound(b, 2, 5, 6, 7, 8);
  Bound(b, 0, 9, 10, 11, 12);
  return SpriteBlock(b);
}

void ExpectFlow(const DS_FlowConstructor& f) {
  // The two lateral values arrive scaled, to 12 and 2.
  EXPECT_EQ(f.flowAngle.Value(), 250u);
  EXPECT_FLOAT_EQ(f.lateralAmplitude.Scaled(), 12.0f);
  EXPECT_FLOAT_EQ(f.lateralChangeRate.Scaled(), 2.0f);
  EXPECT_EQ(f.flowSpeed, 1500);
  EXPECT_EQ(f.orientationMode.Value(), 2);
  EXPECT_EQ(f.bounds[0].fadeOutTime.Value(), 100u);
  EXPECT_EQ(f.bounds[0].fadeInTime.Value(), 200u);
  EXPECT_EQ(f.bounds[0].minPause.Value(), 300u);
  EXPECT_EQ(f.bounds[0].maxPause.Value(), 400u);
  EXPECT_EQ(f.bounds[1].mode.Value(), 1);
  EXPECT_EQ(f.bounds[2].mode.Value(), 2);
  EXPECT_EQ(f.bounds[3].maxPause.Value(), 12u);
  // Each bound read from the block reports its own edge.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(f.bounds[static_cast<size_t>(i)].EdgeIndex(), i);
  EXPECT_EQ(f.spriteCount.Value(), 12u);
  EXPECT_EQ(f.clockSpeed.Value(), 60u);
  EXPECT_EQ(f.image.Number(), 153);
}

TEST(GlowFlowStreams, FlowAndRainBlocks) {
  // The same bytes serve every version from 1 to 4, and only version 4 must write them back
  // unchanged.
  for (uint32_t version = 1; version <= 4; ++version) {
    SCOPED_TRACE(version);
    SpriteBytes b;
    FlowBlock(b, version);
    size_t left = 99;
    auto flow = ReadKind<DS_FlowConstructor>(b.Get(), &left);
    EXPECT_EQ(left, 0u);
    ExpectFlow(*flow);
    if (version == 4) EXPECT_EQ(WriteKind(*flow), b.Get());
  }
  SpriteBytes r;
  // The rain's own header, version 1, wraps a version 4 flow block.
  r.Str(u"DS_RainConstructor").U32(1);
  FlowBlock(r, 4);
  size_t left = 99;
  auto rain = ReadKind<DS_RainConstructor>(r.Get(), &left);
  EXPECT_EQ(left, 0u);
  ExpectFlow(*rain);
  EXPECT_EQ(WriteKind(*rain), r.Get());
  // A fresh rain: its own defaults.
  DS_RainConstructor fresh;
  EXPECT_EQ(fresh.flowAngle.Value(), 270u);
  EXPECT_EQ(fresh.flowSpeed, 2000);
  EXPECT_EQ(fresh.orientationMode.Value(), 1);
  EXPECT_EQ(fresh.sizeMin, 0.5f);
  EXPECT_EQ(fresh.sizeMax, 1.0f);
}

SpriteBytes& StatFxBlock(SpriteBytes& b, uint32_t version) {
  // A position of 300, 200, 0. Version 2 adds two values, of which the second reads back as width
  // 50; with version 1 the width stays 0.
  b.Str(u"DS_StatBaseFXCtrl").U32(version).F(300).F(200).F(0);
  if (version >= 2) b.U32(40).U32(50);
  // The FX control blocks, with a particle system link to number 150.
  b.Str(u"DS_BaseFXCtrl").U32(1).Str(u"DS_FXParticleSystemCtrl").U32(1).Link(u"common_res.dll", 150);
  return SpriteBlock(b);
}

TEST(GlowFlowStreams, ExplosionVersionsAndTheOldFadeDurations) {
  for (uint32_t version : {1u, 2u}) {
    for (uint32_t statVersion : {1u, 2u}) {
      SCOPED_TRACE(testing::Message() << version << "/" << statVersion);
      SpriteBytes b;
      // Version 1 carries five more values. Its last two, 300 and 500, become both fade times.
      b.Str(u"DS_ExplosionConstructor").U32(version).U32(30).U32(20).U32(10).U32(45).U32(80);
      if (version == 1) b.U32(1).U32(2).U32(3).U32(300).U32(500);
      b.U32(1234).I32(1).U32(0x00102030);
      StatFxBlock(b, statVersion);
      size_t left = 99;
      auto e = ReadKind<DS_ExplosionConstructor>(b.Get(), &left);
      EXPECT_EQ(left, 0u);
      EXPECT_FLOAT_EQ(e->noise1.Scaled(), 0.7f);
      EXPECT_FLOAT_EQ(e->noise2.Scaled(), 0.2f);
      EXPECT_FLOAT_EQ(e->noise3.Scaled(), 0.1f);
      EXPECT_EQ(e->driftDirection.Value(), 45u);
      EXPECT_FLOAT_EQ(e->driftSpeed.Scaled(), 0.4f);
      EXPECT_EQ(e->seed.Value(), 1234u);
      EXPECT_EQ(e->randomSwitch.Value(), 1);
      EXPECT_EQ(e->color2.Value(), 0x00102030u);
      EXPECT_EQ(e->position.Value(), (D3DXVECTOR3{300, 200, 0}));
      EXPECT_EQ(e->width.Value(), statVersion >= 2 ? 50u : 0u);
      // Version 1: (300 + 500) / 10 hundredths for both fades; else the timeline's own.
      if (version == 1) {
        EXPECT_EQ(e->Timeline().fadeIn.Value(), 80u);
        EXPECT_EQ(e->Timeline().fadeOut.Value(), 80u);
      } else {
        // Version 2 keeps the timeline's own fade-in rather than 80.
        EXPECT_NE(e->Timeline().fadeIn.Value(), 80u);
      }
      // The older input bytes are not compared with what is written; only the written form must
      // survive a round trip unchanged.
      const std::vector<uint8_t> written = WriteKind(*e);
      auto again = ReadKind<DS_ExplosionConstructor>(written, &left);
      EXPECT_EQ(left, 0u);
      EXPECT_EQ(WriteKind(*again), written);
    }
  }
}

TEST(GlowFlowStreams, DischargeWithItsGlowBlock) {
  SpriteBytes b;
  // Start 10, 20, 0 and end 300, 400, 0, followed by jitter, picture and two timing values.
  b.Str(u"DS_DischargeFXConstructor").U32(1).F(10).F(20).F(0).F(300).F(400).F(0);
  b.U32(80).I32(1).U32(50).U32(30);
  // The glow block: colour 0x00FF8040 and amount 150, read back as 1.5.
  b.Str(u"DS_GlowEffectCtrl").U32(1).U32(0x00FF8040).U32(150);
  // The particle system link gives the effect file number 97.
  b.Str(u"DS_FXParticleSystemCtrl").U32(1).Link(u"common_res.dll", 97);
  SpriteBlock(b);
  size_t left = 99;
  auto d = ReadKind<DS_DischargeFXConstructor>(b.Get(), &left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(d->dischargeStart.Value(), (D3DXVECTOR3{10, 20, 0}));
  EXPECT_EQ(d->dischargeEnd.Value(), (D3DXVECTOR3{300, 400, 0}));
  EXPECT_FLOAT_EQ(d->jitter.Scaled(), 0.8f);
  EXPECT_EQ(d->picture.Value(), 1);
  EXPECT_FLOAT_EQ(d->flickerInterval.Scaled(), 0.05f);
  EXPECT_FLOAT_EQ(d->morphRate.Scaled(), 3.0f);
  EXPECT_EQ(d->glowColor.Value(), 0x00FF8040u);
  EXPECT_FLOAT_EQ(d->glowAmount.Scaled(), 1.5f);
  EXPECT_EQ(d->effectFile.Number(), 97);
  EXPECT_EQ(d->spriteCount.Value(), 12u);
  // The discharge's block is the newest layout, so it writes back byte for byte.
  EXPECT_EQ(WriteKind(*d), b.Get());
  // Defaults of a fresh discharge.
  DS_DischargeFXConstructor fresh;
  EXPECT_FLOAT_EQ(fresh.jitter.Scaled(), 0.5f);
  EXPECT_NEAR(fresh.flickerInterval.Scaled(), 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(fresh.morphRate.Scaled(), 5.0f);
  EXPECT_EQ(fresh.color.Value(), 0xFFFFCCu);
  EXPECT_EQ(fresh.spriteSize.Value(), 50u);
  EXPECT_EQ(fresh.glowColor.Value(), 0u);
  EXPECT_FLOAT_EQ(fresh.glowAmount.Scaled(), 1.0f);
}

TEST(GlowFlowStreams, HugeCountsStayBounded) {
  SpriteScope scope(1000, 500);
  DS_DischargeFXConstructor d;
  // A count of 4e9, a start point that is NaN and 1e30, and a jitter of 4e9.
  d.spriteCount.Set(4000000000u);
  d.dischargeStart.Set({NAN, 1e30f, 0});
  d.dischargeEnd.Set({5, 5, 0});
  d.jitter.Set(4000000000u);
  auto object = Made(d);
  Play(*object, 0, 0.3f);
  const auto& clone = static_cast<const DS_DischargeFXConstructor&>(object->Description());
  // The path is cut to kMaxSegments, and every segment's centre and length stay finite.
  EXPECT_EQ(clone.NewPath().size(), DS_DischargeFXConstructor::kMaxSegments);
  for (const auto& s : clone.NewPath()) {
    EXPECT_TRUE(std::isfinite(s.centre.x) && std::isfinite(s.centre.y) && std::isfinite(s.length));
  }
  // The sprites never exceed kMaxSprites.
  EXPECT_LE(Array(*object).Sprites().size(), DS_BaseSpriteProp::kMaxSprites);
}

}  // namespace
