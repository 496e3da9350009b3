// The sprite animations on the recording device: the sequence stepping forwards and
// backwards by the frame clock, the image travelling back and forth along its path (turned
// or mirrored to face its way), the wanderers kept inside their region and in number, and
// hostile values held to their limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "animation_fixture.h"
#include "animations/ds_brown_animation.h"
#include "animations/ds_path_animtion.h"
#include "animations/ds_static_animation.h"
#include "base/random.h"

namespace {

const std::vector<uint32_t> kColours = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu};

// ---- DS_StaticAnimation ----

DS_StaticAnimation Lantern(DS_DocResManager& store, size_t frames, float seconds) {
  DS_StaticAnimation g;
  g.textures.push_back(atest::Sequence(store, kColours, frames, seconds));
  g.rect.corner[0].Load({10, 10, 0});
  g.rect.corner[1].Load({10, 50, 0});
  g.rect.corner[2].Load({30, 10, 0});
  g.rect.corner[3].Load({30, 50, 0});
  g.frameClock.Set(100);  // real time
  return g;
}

// The frame shown after each update at show times `times`.
std::vector<size_t> FramesAt(DS_ParticlesObj& obj, const std::vector<float>& times) {
  std::vector<size_t> shown;
  for (float t : times) {
    obj.UpdateFrame(t);
    shown.push_back(static_cast<DS_StaticAnimation&>(obj.Generator()).CurrentFrameIndex());
  }
  return shown;
}

TEST(StaticAnimation, StepsForwardsOrBackwardsOneFramePerUpdateAndWraps) {
  ptest::ParticleScope scope;
  struct Case {
    int backwards;
    std::vector<float> times;
    std::vector<size_t> frames;
  };
  const Case cases[] = {
      // 0.15 s between updates, frames of 0.1 s: one change each time, round the loop.
      {0, {0.15f, 0.3f, 0.45f, 0.6f, 0.75f, 0.9f}, {1, 2, 3, 4, 0, 1}},
      {1, {0.15f, 0.3f, 0.45f, 0.6f, 0.75f, 0.9f}, {4, 3, 2, 1, 0, 4}},
      // A frame changes only once its duration has fully passed (0.1 is not less than 0.1).
      {0, {0.05f, 0.1f, 0.2f, 0.25f}, {0, 0, 1, 1}},
      // A long gap still changes one frame only.
      {0, {0.15f, 5.0f, 9.0f}, {1, 2, 3}},
      // The show clock going back holds the frame clock; it runs on from there.
      {0, {0.15f, 0.3f, 0.05f, 0.1f, 0.2f}, {1, 2, 2, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "backwards " << c.backwards << ", first time " << c.times[1]);
    DS_StaticAnimation g = Lantern(scope.store, 5, 0.1f);
    g.playBackwards.Load(c.backwards);
    auto obj = atest::Create(g);
    EXPECT_EQ(FramesAt(*obj, c.times), c.frames);
  }
}

TEST(StaticAnimation, HoldsItsFrameWithoutDurationsOrClockAndKeepsItsRectangle) {
  ptest::ParticleScope scope;
  {
    DS_StaticAnimation g = Lantern(scope.store, 1, -1);  // a single picture
    auto obj = atest::Create(g);
    EXPECT_EQ(FramesAt(*obj, {0.5f, 1.0f, 1.5f}), (std::vector<size_t>{0, 0, 0}));
  }
  {
    DS_StaticAnimation g = Lantern(scope.store, 5, 0.1f);
    g.frameClock.Set(0);  // the default: stopped
    auto obj = atest::Create(g);
    EXPECT_EQ(FramesAt(*obj, {0.5f, 1.0f, 1.5f}), (std::vector<size_t>{0, 0, 0}));
    // The rectangle was written once from its corners and stays.
    ASSERT_EQ(obj->LayerQuadCount(0), 1u);
    EXPECT_EQ(obj->Layer(0)->Rects()[0], (gw::PictureRect{10, 10, 20, 40}));
  }
  {
    // No texture at all: updates and drawing have nothing to step or show.
    DS_StaticAnimation g;
    g.frameClock.Set(100);
    auto obj = atest::Create(g);
    EXPECT_EQ(FramesAt(*obj, {0.5f, 1.0f}), (std::vector<size_t>{0, 0}));
    ptest::ParticleScene scene(scope.device, 64, 48, std::vector<uint32_t>(64 * 48, 0xFF000000u));
    scene.Frame({obj.get()});
  }
}

TEST(StaticAnimation, ItsConstructorNamesTheBuiltInEffect) {
  const DS_StaticAnimation g;
  EXPECT_EQ(g.effectFile.Number(), 116);
  EXPECT_EQ(g.frameClock.Value(), 0u);
  EXPECT_EQ(g.playBackwards.Value(), 0);
}

// ---- DS_PathAnimtion ----

DS_PathAnimtion Walker(std::vector<D3DXVECTOR3> path) {
  DS_PathAnimtion g;
  g.path = std::move(path);
  return g;
}

void ExpectAt(const D3DXVECTOR3& p, float x, float y) {
  EXPECT_NEAR(p.x, x, 1e-3f);
  EXPECT_NEAR(p.y, y, 1e-3f);
}

TEST(PathAnimation, TravelsToTheEndTurnsAndCarriesTheRestOver) {
  DS_PathAnimtion g = Walker({{0, 0, 0}, {100, 0, 0}, {100, 50, 0}});
  g.ResetTravel();
  struct Step {
    float x, y;
    uint32_t index;
    bool backward;
  };
  // Steps of 60: (60, 0); past the corner to (100, 20); past the end, back to (100, 20)
  // on the way back; past the corner again to (60, 0); and on to the start and out again.
  const Step expected[] = {{60, 0, 0, false},  {100, 20, 1, false}, {100, 20, 2, true},
                           {60, 0, 1, true},   {0, 0, 1, true},     {60, 0, 0, false}};
  for (const Step& e : expected) {
    SCOPED_TRACE(testing::Message() << e.x << ", " << e.y);
    g.Travel(60);
    ExpectAt(g.CurrentPosition(), e.x, e.y);
    EXPECT_EQ(g.TravelCursor().index, e.index);
    EXPECT_EQ(g.TravelCursor().backward, e.backward);
  }
  ExpectAt(g.PreviousPosition(), 0, 0);
}

TEST(PathAnimation, DegeneratePathsAndStepsStayBounded) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<D3DXVECTOR3> path;
    float step;
    float x, y;  // where the image is after one step
  };
  const Case cases[] = {
      {"one point", {{5, 6, 0}}, 50, 5, 6},
      {"all points coincide", {{5, 6, 0}, {5, 6, 0}, {5, 6, 0}}, 50, 5, 6},
      {"a zero-length segment is passed", {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}}, 4, 4, 0},
      {"a step of NaN does not move", {{0, 0, 0}, {10, 0, 0}}, nan, 0, 0},
      {"an infinite step does not move", {{0, 0, 0}, {10, 0, 0}}, inf, 0, 0},
      // 1e9 is 5e7 round trips of 20: what is left of them is 0 (rounding aside).
      {"a huge step walks what is left of the round trips", {{0, 0, 0}, {10, 0, 0}}, 1e9f, 0, 0},
      {"a round trip and a half", {{0, 0, 0}, {10, 0, 0}}, 35, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DS_PathAnimtion g = Walker(c.path);
    g.ResetTravel();
    g.Travel(c.step);
    ExpectAt(g.CurrentPosition(), c.x, c.y);
  }
  // Unusable points: the image may vanish there, but travel goes on without hanging.
  DS_PathAnimtion g = Walker({{0, 0, 0}, {10, 0, 0}, {nan, 0, 0}, {inf, 5, 0}, {20, 0, 0}});
  g.ResetTravel();
  for (int i = 0; i < 100; ++i) g.Travel(7);
  EXPECT_GE(g.CurrentPosition().x, 0.0f);
  EXPECT_LE(g.CurrentPosition().x, 10.0f);
  // A long path of tiny segments and a huge step: at most one walk over its points.
  std::vector<D3DXVECTOR3> longPath;
  for (int i = 0; i < 65536; ++i) longPath.push_back({i * 1e-3f, 0, 0});
  DS_PathAnimtion walker = Walker(longPath);
  walker.ResetTravel();
  walker.Travel(3e9f);
  EXPECT_GE(walker.CurrentPosition().x, 0.0f);
  EXPECT_LE(walker.CurrentPosition().x, 65.536f);
}

TEST(PathAnimation, UpdatesMoveByTheTravelSpeedAndDrawOneQuadOfTheTextureSize) {
  ptest::ParticleScope scope;
  DS_PathAnimtion g = Walker({{100, 100, 0}, {400, 100, 0}});
  g.textures.push_back(atest::Sequence(scope.store, kColours, 3, 0.1f, 16, 8));
  g.travelSpeed.Set(20);   // 60 pixels per second
  g.spriteScale.Set(200);  // twice the texture: 32 x 16
  g.color.color.Load(0x00FFFFFF);
  auto obj = atest::Create(g);
  auto& walker = static_cast<DS_PathAnimtion&>(obj->Generator());
  obj->UpdateFrame(0.1f);
  ExpectAt(walker.CurrentPosition(), 106, 100);
  obj->UpdateFrame(1.0f);  // a step is capped at 0.2 s
  ExpectAt(walker.CurrentPosition(), 118, 100);
  ASSERT_EQ(obj->LayerQuadCount(0), 1u);
  EXPECT_EQ(obj->Layer(0)->Rects()[0], (gw::PictureRect{102, 92, 32, 16}));
  EXPECT_EQ(atest::QuadOf(*obj).v[0].color, 0xFFFFFFFFu);
  // The frame clock (100 = real time) stepped the sequence once per update.
  EXPECT_EQ(walker.TextureSet(0)->current, 1u);
  // A restart restarts the timeline only: the image goes on from where it is.
  obj->Restart();
  obj->UpdateFrame(0.1f);  // the travel clock holds as time goes back ...
  ExpectAt(walker.CurrentPosition(), 118, 100);
  obj->UpdateFrame(0.2f);  // ... and runs on from there
  ExpectAt(walker.CurrentPosition(), 124, 100);
}

// Texture coordinates (u, v) of the quad's left-top corner and its corner axes.
struct Facing {
  float u1, v1;  // texel shown at vertex 1
  D3DXVECTOR3 right, down;  // vertex 1 -> vertex 3, vertex 1 -> vertex 0
};
Facing FacingOf(const ParticleQuad& q) {
  auto at = [&](int i) { return D3DXVECTOR3{q.v[i].x, q.v[i].y, q.v[i].z}; };
  return {q.v[1].u, q.v[1].v, at(3) - at(1), at(0) - at(1)};
}

TEST(PathAnimation, OrientationTurnsOrMirrorsTheImageToFaceItsWay) {
  struct Case {
    const char* what;
    int orientation, mirrorH, mirrorV;
    D3DXVECTOR3 from, to;
    float u1, v1;               // texel at vertex 1
    D3DXVECTOR3 right, down;    // the quad's edges from vertex 1
  };
  const D3DXVECTOR3 r{20, 0, 0}, d{0, 10, 0};
  const Case cases[] = {
      {"upright, travelling left", 0, 0, 0, {100, 0, 0}, {0, 0, 0}, 0, 0, r, d},
      {"upright, mirrored both ways", 0, 1, 1, {100, 0, 0}, {0, 0, 0}, 1, 1, r, d},
      {"turned, travelling right: as upright", 1, 0, 0, {0, 0, 0}, {100, 0, 0}, 0, 0, r, d},
      {"turned, travelling down: a quarter turn clockwise", 1, 0, 0, {0, 0, 0}, {0, 100, 0}, 0, 0,
       {0, 20, 0}, {-10, 0, 0}},
      {"turned, travelling left: half a turn", 1, 0, 0, {100, 0, 0}, {0, 0, 0}, 0, 0, {-20, 0, 0}, {0, -10, 0}},
      {"mirrored left to right travelling left", 2, 0, 0, {100, 0, 0}, {0, 0, 0}, 1, 0, r, d},
      {"not mirrored travelling right", 2, 0, 0, {0, 0, 0}, {100, 0, 0}, 0, 0, r, d},
      {"mirrored travelling straight down", 2, 0, 0, {0, 0, 0}, {0, 100, 0}, 1, 0, r, d},
      {"the mirror flag and travelling left cancel", 2, 1, 0, {100, 0, 0}, {0, 0, 0}, 0, 0, r, d},
      {"mirrored top to bottom travelling down", 3, 0, 0, {0, 0, 0}, {0, 100, 0}, 0, 1, r, d},
      {"not mirrored travelling up", 3, 0, 0, {0, 100, 0}, {0, 0, 0}, 0, 0, r, d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DS_PathAnimtion g = Walker({c.from, c.to});
    g.orientation.Load(c.orientation);
    g.mirrorHorizontal.Load(c.mirrorH);
    g.mirrorVertical.Load(c.mirrorV);
    g.ResetTravel();
    g.Travel(30);
    const Facing f = FacingOf(g.ImageQuad(20, 10, 1));
    EXPECT_EQ(f.u1, c.u1);
    EXPECT_EQ(f.v1, c.v1);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR((&f.right.x)[k], (&c.right.x)[k], 1e-4f);
      EXPECT_NEAR((&f.down.x)[k], (&c.down.x)[k], 1e-4f);
    }
  }
  // Standing still, a turned image keeps facing the way it last went; one that never
  // moved faces right.
  DS_PathAnimtion g = Walker({{0, 0, 0}, {0, 100, 0}});
  g.orientation.Load(DS_PathAnimtion::kTurned);
  g.ResetTravel();
  EXPECT_NEAR(FacingOf(g.ImageQuad(20, 10, 1)).right.x, 20, 1e-4f);
  g.Travel(30);
  g.Travel(0);
  EXPECT_NEAR(FacingOf(g.ImageQuad(20, 10, 1)).right.y, 20, 1e-4f);
}

TEST(PathAnimation, FadesWithTheTimelineAndTheCopyKeepsItsPlace) {
  ptest::ParticleScope scope;
  DS_PathAnimtion g = Walker({{0, 0, 0}, {100, 0, 0}});
  g.textures.push_back(atest::Sequence(scope.store, kColours, 1, -1));
  g.spriteScale.Set(100);
  g.travelSpeed.Set(10);
  g.color.color.Load(0x000000FF);  // red
  g.color.opacity.Set(0);
  // Intensity 0.5: envelopes, the loop time half-way up a fade-in.
  g.Timeline().mode.Load(2);
  g.Timeline().InsertEnvelope({0, 10, 2, 8});
  auto obj = atest::Create(g);
  obj->SetLoopTime(1);
  obj->UpdateFrame(0.1f);
  EXPECT_EQ(atest::QuadOf(*obj).v[0].color, 0x80FF0000u);
  obj->SetLoopTime(20);  // outside every envelope
  obj->UpdateFrame(0.2f);
  EXPECT_EQ(atest::QuadOf(*obj).v[0].color >> 24, 0u);
  // A copy carries the run-time place and cursor.
  auto& walker = static_cast<DS_PathAnimtion&>(obj->Generator());
  const auto copy = walker.Clone();
  const auto& twin = static_cast<const DS_PathAnimtion&>(*copy);
  EXPECT_EQ(twin.CurrentPosition(), walker.CurrentPosition());
  EXPECT_EQ(twin.PreviousPosition(), walker.PreviousPosition());
  EXPECT_EQ(twin.TravelCursor().progress, walker.TravelCursor().progress);
}

// ---- DS_BrownAnimation ----

DS_BrownAnimation Wanderers(DS_DocResManager& store, unsigned count) {
  DS_BrownAnimation g;
  g.textures.push_back(atest::Sequence(store, kColours, 4, 0.1f, 10, 6));
  g.region.corner[0].Load({100, 100, 0});
  g.region.corner[3].Load({300, 200, 0});
  g.wandererCount.Load(count);
  g.spriteScale.Set(100);
  g.wanderSpeed.Set(25);  // 1.0
  return g;
}

TEST(BrownAnimation, WanderersStayNearTheirRegionAndEachGetsOneQuad) {
  ptest::ParticleScope scope;
  gw::srand(7);
  DS_BrownAnimation g = Wanderers(scope.store, 12);
  auto obj = atest::Create(g);
  auto& brown = static_cast<DS_BrownAnimation&>(obj->Generator());
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  std::vector<D3DXVECTOR3> first;
  for (int frame = 1; frame <= 1200; ++frame) {  // a minute at 20 frames per second
    obj->UpdateFrame(frame * 0.05f);
    ASSERT_EQ(brown.particles.size(), 12u);
    if (frame == 1) {
      for (const Particle& p : brown.particles) first.push_back(p.position);
    }
    for (const Particle& p : brown.particles) {
      minX = std::min(minX, p.position.x);
      maxX = std::max(maxX, p.position.x);
      minY = std::min(minY, p.position.y);
      maxY = std::max(maxY, p.position.y);
    }
  }
  // They turn back as soon as they leave: a few pixels of overshoot at most.
  EXPECT_GT(minX, 100 - 10.0f);
  EXPECT_LT(maxX, 300 + 10.0f);
  EXPECT_GT(minY, 100 - 10.0f);
  EXPECT_LT(maxY, 200 + 10.0f);
  // And they do wander over it.
  EXPECT_LT(minX, 130);
  EXPECT_GT(maxX, 270);
  for (size_t k = 0; k < first.size(); ++k) EXPECT_NE(brown.particles[k].position, first[k]);
  // One quad of the texture size x spriteScale each, centred on its wanderer.
  ASSERT_EQ(obj->LayerQuadCount(0), 12u);
  for (uint32_t k = 0; k < 12; ++k) {
    const D3DXVECTOR3 c = atest::CentreOf(atest::QuadOf(*obj, k));
    EXPECT_NEAR(c.x, brown.particles[k].position.x, 1e-3f);
    EXPECT_NEAR(c.y, brown.particles[k].position.y, 1e-3f);
    const gw::PictureRect& r = obj->Layer(0)->Rects()[k];
    EXPECT_FLOAT_EQ(r.width, 10);
    EXPECT_FLOAT_EQ(r.height, 6);
  }
  // The frame clock (default 100, real time) runs the sequence.
  EXPECT_NE(brown.TextureSet(0)->switchTime, 0.0f);
}

TEST(BrownAnimation, AFallingCountKeepsTheFirstWanderersAndTheirMotion) {
  ptest::ParticleScope scope;
  gw::srand(11);
  DS_BrownAnimation g = Wanderers(scope.store, 10);
  auto obj = atest::Create(g);
  for (int frame = 1; frame <= 20; ++frame) obj->UpdateFrame(frame * 0.05f);
  auto& brown = static_cast<DS_BrownAnimation&>(obj->Generator());
  // The first four as they are, steered by settings of their own with the same values.
  const WanderSettings settings = brown.Settings();
  std::vector<Particle> kept(brown.particles.begin(), brown.particles.begin() + 4);
  for (Particle& p : kept) static_cast<PBrownian&>(*p.processes[0]).owner = &settings;

  brown.wandererCount.Load(4);
  gw::srand(99);
  obj->UpdateFrame(1.05f);
  ASSERT_EQ(brown.particles.size(), 4u);
  EXPECT_EQ(obj->LayerQuadCount(0), 4u);
  // They moved exactly as they would have on their own (they draw their random numbers
  // before the others).
  gw::srand(99);
  for (size_t k = 0; k < 4; ++k) {
    const D3DXVECTOR3 before = kept[k].position;
    kept[k].RunProcesses(brown.Step());
    EXPECT_NE(kept[k].position, before);
    EXPECT_EQ(brown.particles[k].position, kept[k].position) << k;
  }
}

TEST(BrownAnimation, ACopyWandersOnItsOwnSettings) {
  ptest::ParticleScope scope;
  DS_BrownAnimation g = Wanderers(scope.store, 3);
  auto obj = atest::Create(g);
  obj->UpdateFrame(0.05f);
  std::unique_ptr<DS_ABObj_Constructor> copy = obj->Generator().Clone();
  auto& twin = static_cast<DS_BrownAnimation&>(*copy);
  ASSERT_EQ(twin.particles.size(), 3u);
  for (const Particle& p : twin.particles) {
    ASSERT_EQ(p.processes.size(), 1u);
    EXPECT_EQ(static_cast<const PBrownian&>(*p.processes[0]).owner, &twin.Settings());
  }
  // The settings follow the members: a region placed corner 3 first still spans its box.
  twin.region.corner[0].Load({50, 80, 0});
  twin.region.corner[3].Load({10, 20, 0});
  twin.changePeriod.Set(10);  // 0.25 + 0.8 s
  twin.RefreshWanderSettings();
  EXPECT_EQ(twin.Settings().left, 10);
  EXPECT_EQ(twin.Settings().right, 50);
  EXPECT_EQ(twin.Settings().top, 20);
  EXPECT_EQ(twin.Settings().bottom, 80);
  EXPECT_FLOAT_EQ(twin.Settings().changePeriod, 1.05f);
  EXPECT_FLOAT_EQ(twin.Settings().steerTime, 0.02f);
}

TEST(BrownAnimation, HugeCountsAndSizesAreHeldToTheirLimits) {
  ptest::ParticleScope scope(64, 48);
  DS_BrownAnimation g = Wanderers(scope.store, 0xFFFFFFFFu);
  auto obj = atest::Create(g);
  obj->UpdateFrame(0.05f);
  auto& brown = static_cast<DS_BrownAnimation&>(obj->Generator());
  EXPECT_EQ(brown.particles.size(), DS_BrownAnimation::kMaxWanderers);
  // 10 x 6 texels on a 64 x 48 picture: 64 pictures' worth is 3276 quads.
  EXPECT_EQ(obj->LayerQuadCount(0), 3276u);
  brown.spriteScale.Set(0xFFFFFFFFu);  // every quad covers the picture
  obj->UpdateFrame(0.1f);
  EXPECT_EQ(obj->LayerQuadCount(0), 64u);
  brown.spriteScale.Set(0);  // nothing to see, nothing to limit
  obj->UpdateFrame(0.15f);
  EXPECT_EQ(obj->LayerQuadCount(0), DS_BrownAnimation::kMaxWanderers);
}

TEST(BrownAnimation, FadesWithTheTimeline) {
  ptest::ParticleScope scope;
  DS_BrownAnimation g = Wanderers(scope.store, 2);
  g.color.color.Load(0x0000FF00);  // green
  g.color.opacity.Set(50);         // alpha 127
  g.Timeline().mode.Load(2);
  g.Timeline().InsertEnvelope({0, 10, 2, 8});
  auto obj = atest::Create(g);
  obj->SetLoopTime(5);  // fully on
  obj->UpdateFrame(0.05f);
  EXPECT_EQ(atest::QuadOf(*obj).v[0].color, 0x7F00FF00u);
  obj->SetLoopTime(1);  // half-way in
  obj->UpdateFrame(0.1f);
  EXPECT_EQ(atest::QuadOf(*obj).v[0].color, 0x4000FF00u);
}

}  // namespace
