// The intermediate generators: origins born by their debt and removed by their countdown,
// the airbrush's spots, the single rectangle written once with its flips and colour.
#include <gtest/gtest.h>

#include <vector>

#include "base/random.h"
#include "doc/read_object.h"
#include "classes/register_all_classes.h"
#include "doc/register_classes.h"
#include "particles/ds_particles_obj.h"
#include "particles/ds_twinkling_stars.h"
#include "particle_fixture.h"
#include "testing/particle_test_kinds.h"

namespace {

// Rate 2 gives a 0.5 s interval and each pass adds 0.2 s of debt; after the sixth pass the debt is
// 0.7, one origin is born and 0.7 − 0.5 = 0.2 is carried over rather than cleared.
TEST(OriginGenerator, OriginsAreBornWhenTheDebtExceedsTheInterval) {
  ptest::GwTestOrigins g;
  g.originRate.Load(2);  // interval 0.5 s at intensity 1
  // At 25 per second (1 s in the next test), 1000 is 40 s, so no origin expires during the 1.2 s
  // run and the counts only grow.
  g.originLife.Set(1000);
  std::vector<size_t> counts;
  for (int pass = 1; pass <= 6; ++pass) {
    g.SpawnOrigins(0.2f);
    counts.push_back(g.origins.size());
  }
  // Third pass (debt 0.6) and sixth; not the fifth, where the debt equals 0.5.
  EXPECT_EQ(counts, (std::vector<size_t>{0, 0, 1, 1, 1, 2}));
  EXPECT_NEAR(g.spawnDebt, 0.2f, 1e-6);

  // No intensity or no rate: nothing is born, however long it runs.
  ptest::GwTestOrigins off;
  // With rate 0, ten passes of 0.2 s (2 s in all) still give no birth.
  off.originRate.Load(0);
  for (int i = 0; i < 10; ++i) off.SpawnOrigins(0.2f);
  EXPECT_TRUE(off.origins.empty());
}

TEST(OriginGenerator, NewOriginsAndTheirCountdown) {
  // The fixed seed makes any random draw in CreateOrigin repeat from run to run.
  gw::srand(4);
  ptest::GwTestOrigins g;
  g.position.Load({30, 40, 0});
  g.originDirection.Load(90);  // straight up on screen
  g.originLife.Set(25);        // 1 s
  const gw::Origin o = g.CreateOrigin();
  EXPECT_FLOAT_EQ(o.countdown, 1.0f);
  EXPECT_EQ(o.position, (D3DXVECTOR3{30, 40, 0}));
  EXPECT_NEAR(o.velocity.x, 0, 1e-3);
  // Screen y grows downward, so a direction of 90 gives a velocity of (0, −100).
  EXPECT_NEAR(o.velocity.y, -100, 1e-3);
  EXPECT_EQ(o.size, 100.0f);
  EXPECT_EQ(o.opacity, 1.0f);

  // Reaching exactly 0 survives that pass; below 0 it goes on the next.
  g.origins = {o};
  g.origins[0].countdown = 0.5f;
  g.origins[0].steps.push_back({gw::OriginStepKind::kMove});
  g.SpawnOrigins(0.5f);
  ASSERT_EQ(g.origins.size(), 1u);
  // The kMove step moves by velocity times time: 40 + (−100 × 0.5) = −10.
  EXPECT_NEAR(g.origins[0].position.y, -10, 1e-3);
  g.SpawnOrigins(0.1f);
  EXPECT_TRUE(g.origins.empty());
}

TEST(OriginGenerator, StepFunctions) {
  gw::Origin o;
  o.countdown = 2;
  o.axisU = {1, 0, 0};
  o.axisV = {0, 1, 0};
  o.acceleration = {0, 10, 0};
  o.steps = {{gw::OriginStepKind::kMove},
             {gw::OriginStepKind::kGrow, 4},
             {gw::OriginStepKind::kBrightenWhileYoung, 1, 1.5f},
             {gw::OriginStepKind::kFadeWhenOld, 2, 1.0f},
             {gw::OriginStepKind::kTurn, 90}};
  // One second with acceleration 10: the velocity goes from 0 to 10 and the position to 5 =
  // ½·10·1²; grow adds 4 to the default size of 100; brighten adds 1 to the opacity of 1; turn 90
  // rotates U (1,0,0) to (0,1,0) and V (0,1,0) to (−1,0,0).
  o.RunSteps(1);
  EXPECT_FLOAT_EQ(o.position.y, 5);
  EXPECT_FLOAT_EQ(o.velocity.y, 10);
  EXPECT_FLOAT_EQ(o.size, 104);
  EXPECT_FLOAT_EQ(o.opacity, 2);  // brightened (1.5 < 2), not faded (1 < 2)
  EXPECT_NEAR(o.axisU.y, 1, 1e-5);
  EXPECT_NEAR(o.axisV.x, -1, 1e-5);
  // A countdown of 0.5 is below both thresholds, so brightening stops and the fade takes 2 × 1 off
  // the opacity of 2.
  o.countdown = 0.5f;
  o.RunSteps(1);
  EXPECT_FLOAT_EQ(o.opacity, 0);  // faded, no longer young
}

// Four billion per second over 100 s asks for far more than kMaxOrigins; the excess is dropped,
// not owed, so the debt ends at 0.
TEST(OriginGenerator, ABurstStopsAtTheOriginLimit) {
  ptest::GwTestOrigins g;
  g.originRate.Load(4000000000u);
  g.originLife.Set(1000);
  g.SpawnOrigins(100.0f);
  EXPECT_EQ(g.origins.size(), DS_ParticleOriginGenerator::kMaxOrigins);
  EXPECT_EQ(g.spawnDebt, 0.0f);
}

TEST(AirBrush, SpotsAreFilledAsTurnedQuads) {
  ptest::ParticleScope scope;
  ptest::GwTestAirBrush g;
  g.spotSize.Load(10);
  g.spotAspect = 0.5f;
  // The quad is spotSize × Size wide and half that high: 10 × 2 = 20 by 10, centred on (100, 100),
  // which gives (90, 95, 20, 10).
  Particle& s = g.spots.emplace_back(D3DXVECTOR3{100, 100, 0});
  s.Size() = 2;
  EXPECT_FALSE(g.FlagQuery());
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(g.CreateRuntimeObject());
  auto& brush = static_cast<ptest::GwTestAirBrush&>(obj->Generator());
  ASSERT_EQ(obj->LayerQuadCount(0), 1u);
  EXPECT_EQ(obj->Layer(0)->Rects()[0], (gw::PictureRect{90, 95, 20, 10}));
  // A new spot of size 1 is 10 by 5 around (10, 20), giving (5, 17.5); it reaches the layer
  // without an Update.
  brush.AddSpot({10, 20, 0});
  ASSERT_EQ(obj->LayerQuadCount(0), 2u);
  EXPECT_EQ(obj->Layer(0)->Rects()[1], (gw::PictureRect{5, 17.5f, 10, 5}));
  // Time does not move spots.
  obj->Update(1.0f);
  obj->Update(2.0f);
  EXPECT_EQ(brush.spots[1].position, (D3DXVECTOR3{10, 20, 0}));
}

TEST(SingleRect, TheRectangleIsWrittenOnceFromItsCorners) {
  ptest::ParticleScope scope;
  ptest::GwTestRect g;
  g.rect.corner[0].Load({10, 20, 0});  // left-top
  g.rect.corner[1].Load({10, 60, 0});  // left-bottom
  g.rect.corner[2].Load({50, 20, 0});  // right-top
  g.rect.corner[3].Load({50, 60, 0});  // right-bottom
  g.color.color.Load(0x000080FF);
  g.color.opacity.Set(50);
  for (int flips = 0; flips < 4; ++flips) {
    SCOPED_TRACE(flips);
    g.flipHorizontal.Load(flips & 1);
    g.flipVertical.Load(flips >> 1);
    auto obj = std::static_pointer_cast<DS_ParticlesObj>(g.CreateRuntimeObject());
    ASSERT_EQ(obj->LayerQuadCount(0), 1u);
    // Corners (10, 20) and (50, 60) give a 40 by 40 rectangle at (10, 20).
    EXPECT_EQ(obj->Layer(0)->Rects()[0], (gw::PictureRect{10, 20, 40, 40}));
    // The first chunk's vertex bytes are read as one quad; by the checks below, v[1] is its
    // top-left and v[2] its bottom-right.
    const auto* q = reinterpret_cast<const ParticleQuad*>(obj->Layer(0)->Chunks()[0].mesh.vertices->Bytes().data());
    EXPECT_EQ(q->v[1].x, 10.0f);
    EXPECT_EQ(q->v[1].y, 20.0f);
    EXPECT_EQ(q->v[2].x, 50.0f);
    EXPECT_EQ(q->v[2].y, 60.0f);
    // Opacity 50 becomes alpha 0x7F, and 0x0080FF is stored with its first and third bytes swapped
    // as 0xFF8000.
    EXPECT_EQ(q->v[0].color, 0x7FFF8000u);
    // Texel (0, 0) shows at the corner the flips send it to.
    const float u1 = q->v[1].u, v1 = q->v[1].v;
    EXPECT_EQ(u1, (flips & 1) ? 1.0f : 0.0f);
    EXPECT_EQ(v1, (flips >> 1) ? 1.0f : 0.0f);
    if (flips == 3) {
      // Both: turned by 180 degrees, the top-left shows the bottom-right texel.
      EXPECT_EQ(q->v[2].u, 0.0f);
      EXPECT_EQ(q->v[2].v, 0.0f);
    }
    // Updates do not rewrite it.
    obj->Update(1);
    EXPECT_EQ(obj->LayerQuadCount(0), 1u);
  }
}

TEST(TextureSets, FramesAdvanceAtMostOncePerUpdate) {
  gw::ParticleTextureSet s;
  s.set = std::make_shared<TextureSet>();
  s.set->textures.resize(5);
  s.set->frameDurations.assign(5, 0.1f);
  std::vector<size_t> frames;
  for (int i = 1; i <= 6; ++i) {
    // The calls come 0.15 s apart with 0.1 s frames, yet each call steps back only one frame,
    // wrapping from 0 to 4.
    s.AdvanceFrameBack(i * 0.15f);
    frames.push_back(s.current);
  }
  EXPECT_EQ(frames, (std::vector<size_t>{4, 3, 2, 1, 0, 4}));
  s.AdvanceFrame(10.0f);  // a long gap still changes one frame
  EXPECT_EQ(s.current, 0u);
  s.AdvanceFrame(1.0f);  // back in time: restarts the frame there
  EXPECT_EQ(s.switchTime, 1.0f);
}

}  // namespace

// ---- twinkling stars ----

namespace {

std::vector<uint8_t> TwinklingBlock(uint32_t clock) {
  ptest::Bytes b;
  // Layout: class name, version 1 and the clock, then an airbrush block (version 3, spot size 6,
  // two spots), each spot a position, a count of 5 and five float pairs; the second pair gives the
  // size 1 + s.
  b.Str(u"DS_TwinklingStars").U32(1).U32(clock).Str(u"DS_AirBrush").U32(3).U32(6).U32(2);
  for (int s = 0; s < 2; ++s) {
    b.Vec(20.0f + 40 * s, 30, 0).U32(5);
    const float props[5][2] = {{0, 1}, {1.0f + s, 1}, {0.8f, 1}, {0, 1}, {0, 1}};
    for (const auto& p : props) b.F(p[0]).F(p[1]);
  }
  ptest::Bytes::Tex tex;
  tex.blendMode = 0;
  // TexBlock appends the texture, generator and object blocks that complete the stream.
  return b.TexBlock(tex).Get();
}

TEST(TwinklingStars, ReadsItsBlockAndTwinklesEverySpot) {
  const std::vector<uint8_t> bytes = TwinklingBlock(100);
  // Starting at 1 shows that ReadKind really wrote 0.
  size_t left = 1;
  auto stars = ptest::ReadKind<DS_TwinklingStars>(bytes, &left);
  EXPECT_EQ(left, 0u);
  // The stored 100 reads as a scaled 2.0.
  EXPECT_FLOAT_EQ(stars->twinkleClock.Scaled(), 2.0f);
  ASSERT_EQ(stars->spots.size(), 2u);
  EXPECT_EQ(stars->spots[1].Size(), 2.0f);
  EXPECT_EQ(stars->spotSize.Value(), 6u);
  EXPECT_FALSE(stars->FlagQuery());
  // Writing back the same bytes shows that every read field is kept.
  EXPECT_EQ(ptest::WriteKind(*stars), bytes);

  ptest::ParticleScope scope;
  gw::srand(11);
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(stars->CreateRuntimeObject());
  auto& live = static_cast<DS_TwinklingStars&>(obj->Generator());
  ASSERT_EQ(live.spots[0].processes.size(), 1u);
  bool changed = false;
  for (int frame = 1; frame <= 100; ++frame) {
    obj->UpdateFrame(frame * 0.05f);
    for (size_t i = 0; i < 2; ++i) {
      const float base = 1.0f + float(i);
      const float size = live.spots[i].Size();
      // Twinkling keeps each spot between its size from the block (1 or 2) and 1.5 times that.
      EXPECT_TRUE(size >= base && size <= 1.5f * base) << size;
      changed = changed || size != base;
    }
    ASSERT_EQ(live.spots.size(), 2u);  // spots never die
    ASSERT_EQ(obj->LayerQuadCount(0), 2u);
  }
  EXPECT_TRUE(changed);
  // Binding again (a device reset) keeps one twinkle per spot.
  obj->PrepareDeviceObjects();
  EXPECT_EQ(live.spots[0].processes.size(), 1u);

  live.AddSpot({5, 5, 0}, 3.0f);
  ASSERT_EQ(live.spots.size(), 3u);
  // A spot added at run time gets a random alpha from 0.5 to 1 and its own quad at once.
  EXPECT_GE(live.spots[2].Alpha(), 0.5f);
  EXPECT_LE(live.spots[2].Alpha(), 1.0f);
  EXPECT_EQ(obj->LayerQuadCount(0), 3u);
}

TEST(TwinklingStars, IsRegisteredByName) {
  // After registration, the generic reader finds the kind from the class name in the stream.
  gw::RegisterAllClasses();
  const std::vector<uint8_t> bytes = TwinklingBlock(0);
  size_t left = 1;
  std::unique_ptr<DS_ABObj_Constructor> read = gw::test::ReadDescription(bytes, &left);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(read->ClassName(), u"DS_TwinklingStars");
}

}  // namespace
