// Lightning bolts: the block in both versions (version 1's timing becomes the timeline),
// the bolt tree (midpoint displacement, smoothing, the branch plan, widths and
// brightness), the same bolt from the same settings, the limits against hostile values,
// new bolts as the timeline comes back from invisible, the brightness by timeline state,
// the quads of both layers and the glow pass.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "classes/register_all_classes.h"
#include "params/value_noise.h"
#include "particles/ds_lightning_gn.h"
#include "particles/ds_particles_obj.h"
#include "particles/particle_render_target.h"
#include "platform/effect/effect.h"
#include "particle_fixture.h"

namespace {

using Bolt = DS_LightningGN::Bolt;

struct Settings {
  uint32_t glowWidth = 20, levels = 3, jitter = 0, seed = 7, branchLength = 50, branchAngle = 20, tipWidth = 60;
  uint32_t branches1 = 0, branches2 = 0, branches3 = 0, flicker = 0, boltWidth = 4;
  int32_t randomBolt = 0;
  D3DXVECTOR3 start{10, 10, 0}, end{10, 90, 0};
};

std::vector<uint8_t> Block(const Settings& s, uint32_t version = 2) {
  ptest::Bytes b;
  b.Str(u"DS_LightningGN").U32(version).U32(s.glowWidth).U32(s.levels).U32(s.jitter).U32(s.seed);
  b.U32(s.branchLength).U32(s.branchAngle).U32(s.tipWidth).U32(s.branches1).U32(s.branches2).U32(s.branches3);
  // Version 1: fade-in 0.5 s, fade-out 0.3 s, visible 2 s, hidden 1 .. 4 s (thousandths).
  if (version == 1) b.U32(500).U32(300).U32(2000).U32(1000).U32(4000).U32(9).U32(9);
  b.U32(s.flicker).U32(s.boltWidth).I32(s.randomBolt);
  b.Str(u"DS_StringGenerator").U32(1).Vec(s.start.x, s.start.y, s.start.z).Vec(s.end.x, s.end.y, s.end.z);
  ptest::Bytes::Tex tex;
  tex.blendMode = 0;
  tex.color = 0x00FFC080;
  tex.transparency = 0;
  tex.color2 = 0x00FFFFFF;
  return b.TexBlock(tex).Get();
}

std::unique_ptr<DS_LightningGN> Read(const Settings& s) { return ptest::ReadKind<DS_LightningGN>(Block(s)); }

// Every bolt of the tree, depth first, with its depth (0: the main bolt).
void Walk(const Bolt& bolt, int depth, const std::function<void(const Bolt&, int)>& visit) {
  if (bolt.empty()) return;
  visit(bolt, depth);
  for (const auto& p : bolt) Walk(p.branch, depth + 1, visit);
}

std::vector<float> Flatten(const Bolt& tree) {
  std::vector<float> out;
  Walk(tree, 0, [&](const Bolt& bolt, int) {
    for (const auto& p : bolt) out.insert(out.end(), {p.position.x, p.position.y, p.width, p.brightness});
  });
  return out;
}

TEST(Lightning, ReadsBothVersions) {
  Settings s;
  s.randomBolt = 1;
  const std::vector<uint8_t> bytes = Block(s);
  size_t left = 1;
  auto bolt = ptest::ReadKind<DS_LightningGN>(bytes, &left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(bolt->glowWidth.Value(), 20u);
  EXPECT_FLOAT_EQ(bolt->branchLength.Scaled(), 0.5f);
  EXPECT_FLOAT_EQ(bolt->branchAngle.Scaled(), 20 * 0.015707964f);
  EXPECT_FLOAT_EQ(bolt->tipWidth.Scaled(), 0.4f);
  EXPECT_EQ(bolt->boltWidth.Value(), 4u);
  EXPECT_EQ(bolt->randomBolt.Value(), 1);
  EXPECT_EQ(bolt->endPoint.Value(), (D3DXVECTOR3{10, 90, 0}));
  EXPECT_EQ(bolt->Timeline().mode.Value(), 0);
  EXPECT_EQ(ptest::WriteKind(*bolt), bytes);

  auto old = ptest::ReadKind<DS_LightningGN>(Block(s, 1), &left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(old->randomBolt.Value(), 1);
  EXPECT_EQ(old->boltWidth.Value(), 4u);
  const DS_TimeLineControl& t = old->Timeline();
  EXPECT_EQ(t.mode.Value(), 1);
  EXPECT_FLOAT_EQ(t.fadeIn.Scaled(), 0.5f);
  EXPECT_FLOAT_EQ(t.fadeOut.Scaled(), 0.3f);
  EXPECT_EQ(t.visibleDuration.minimum.Value(), 200u);
  EXPECT_EQ(t.visibleDuration.maximum.Value(), 200u);
  EXPECT_EQ(t.hiddenDuration.minimum.Value(), 100u);
  EXPECT_EQ(t.hiddenDuration.maximum.Value(), 400u);
  // Written again, it is a version-2 block with the timing in the timeline.
  EXPECT_EQ(ptest::ReadKind<DS_LightningGN>(ptest::WriteKind(*old))->Timeline().hiddenDuration.maximum.Value(), 400u);
}

TEST(Lightning, AStraightBoltIsSubdividedAndSmoothed) {
  auto bolt = Read(Settings{});  // levels 3, jitter 0, no branches
  const uint32_t before = gw::RandState();
  bolt->BuildTree();
  EXPECT_EQ(gw::RandState(), before);  // the shared sequence goes on where it was
  const Bolt& tree = bolt->Tree();
  // 2^3 + 1 points, then one more in every segment but the first.
  ASSERT_EQ(tree.size(), 16u);
  for (const auto& p : tree) {
    EXPECT_FLOAT_EQ(p.position.x, 10.0f);
    EXPECT_TRUE(p.branch.empty());
  }
  // Segments of 10: the first point stays, each point moves to two thirds of its incoming
  // segment, and the inserted ones sit at one third of the next.
  EXPECT_FLOAT_EQ(tree[0].position.y, 10.0f);
  EXPECT_NEAR(tree[1].position.y, 16.7f, 1e-4);
  EXPECT_NEAR(tree[2].position.y, 23.3f, 1e-4);
  EXPECT_NEAR(tree[3].position.y, 26.7f, 1e-4);
  EXPECT_NEAR(tree[15].position.y, 86.7f, 1e-4);
  // Brightness falls from 1 to 0; the width from 1 down to tipWidth at the end.
  EXPECT_FLOAT_EQ(tree[0].brightness, 1.0f);
  EXPECT_FLOAT_EQ(tree[15].brightness, 0.0f);
  EXPECT_NEAR(tree[5].brightness, 10.0f / 15, 1e-6);
  EXPECT_FLOAT_EQ(tree[15].width, 0.4f);
  EXPECT_NEAR(tree[14].width, 0.4f + 0.6f / 16, 1e-6);
  EXPECT_NEAR(tree[0].width, 0.4f + 15 * 0.6f / 16, 1e-6);
}

TEST(Lightning, TheSameSettingsGiveTheSameBolt) {
  Settings s;
  s.levels = 5;
  s.jitter = 60;
  s.branches1 = 3;
  s.branches2 = 4;
  s.branches3 = 5;
  auto bolt = Read(s);
  gw::srand(1);
  bolt->BuildTree();
  const std::vector<float> first = Flatten(bolt->Tree());
  gw::srand(999);
  bolt->BuildTree();
  EXPECT_EQ(Flatten(bolt->Tree()), first);
  auto other = Read(s);
  other->seed.Load(8);
  other->BuildTree();
  EXPECT_NE(Flatten(other->Tree()), first);
  // With randomBolt every bolt differs.
  bolt->randomBolt.Load(1);
  bolt->BuildTree();
  const std::vector<float> a = Flatten(bolt->Tree());
  bolt->BuildTree();
  EXPECT_NE(Flatten(bolt->Tree()), a);
}

TEST(Lightning, BranchesFollowThePlan) {
  struct Case {
    uint32_t b1, b2, b3;
    int maxDepth;  // deepest branch level possible
  };
  for (const Case& c : {Case{0, 5, 5, 0}, Case{4, 0, 6, 1}, Case{2, 3, 0, 2}, Case{2, 6, 9, 3}}) {
    SCOPED_TRACE(std::to_string(c.b1) + " " + std::to_string(c.b2) + " " + std::to_string(c.b3));
    Settings s;
    s.levels = 5;
    s.jitter = 50;
    s.branches1 = c.b1;
    s.branches2 = c.b2;
    s.branches3 = c.b3;
    auto bolt = Read(s);
    const std::vector<DS_LightningGN::PlanItem> plan = bolt->MakePlan();
    EXPECT_EQ(plan.size(), c.b1);
    size_t second = 0, third = 0;
    for (const auto& item : plan) {
      second += item.items.size();
      for (const auto& sub : item.items) third += sub.items.size();
    }
    EXPECT_EQ(second, c.b1 > 0 ? c.b2 : 0u);
    EXPECT_EQ(third, c.b1 > 0 && c.b2 > 0 ? c.b3 : 0u);

    bolt->BuildTree();
    std::vector<int> perDepth(5, 0);
    Walk(bolt->Tree(), 0, [&](const Bolt& b, int depth) {
      ++perDepth[depth];
      // A bolt at depth k has 5 - k passes: 2^(6 - k) points.
      EXPECT_EQ(b.size(), size_t{1} << (6 - depth));
      // Each branch starts where its parent point is and fades from that point's brightness.
      EXPECT_FLOAT_EQ(b.back().brightness, 0.0f);
    });
    EXPECT_EQ(perDepth[0], 1);
    // Items that land on the same point share one branch; never more than planned.
    EXPECT_LE(perDepth[1], static_cast<int>(c.b1));
    EXPECT_GE(perDepth[1], c.b1 > 0 ? 1 : 0);
    for (int d = c.maxDepth + 1; d < 5; ++d) EXPECT_EQ(perDepth[d], 0) << d;
    if (c.maxDepth >= 1) {
      // The branch leaves its point towards the parent's end, at the branch angle.
      Walk(bolt->Tree(), 0, [&](const Bolt& b, int depth) {
        for (const auto& p : b) {
          if (!p.branch.empty()) {
            EXPECT_EQ(p.branch.front().position, p.position) << depth;
          }
        }
      });
    }
  }
}

TEST(Lightning, HostileSettingsStayBounded) {
  struct Case {
    const char* what;
    Settings s;
  };
  Settings huge;
  huge.levels = 4000000000u;
  huge.branches1 = huge.branches2 = huge.branches3 = 4000000000u;
  huge.jitter = 4000000000u;
  huge.branchLength = 4000000000u;
  huge.tipWidth = 4000000000u;
  Settings nan;
  nan.start = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
  nan.end = {std::numeric_limits<float>::infinity(), -3e38f, 0};
  nan.levels = 6;
  nan.jitter = 100;
  nan.branches1 = 3;
  Settings point;
  point.end = point.start;
  point.jitter = 100;
  point.branches1 = 2;
  for (const Case& c : {Case{"huge", huge}, Case{"nan", nan}, Case{"point", point}}) {
    SCOPED_TRACE(c.what);
    ptest::ParticleScope scope;
    auto description = Read(c.s);
    auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
    auto& live = static_cast<DS_LightningGN&>(obj->Generator());
    for (int frame = 1; frame <= 3; ++frame) obj->UpdateFrame(frame * 0.1f);
    EXPECT_LE(live.PointCount(), DS_LightningGN::kMaxPoints);
    EXPECT_GE(live.PointCount(), 2u);
    for (float v : Flatten(live.Tree())) ASSERT_TRUE(std::isfinite(v));
    EXPECT_EQ(obj->LayerQuadCount(0), live.GlowQuadCount());
    EXPECT_EQ(obj->LayerQuadCount(1), live.CoreQuadCount());
    std::vector<gw::PictureRect> bounds;
    obj->CollectBounds(bounds);
    for (const auto& r : bounds) ASSERT_TRUE(std::isfinite(r.x) && std::isfinite(r.width));
  }
}

TEST(Lightning, ANewBoltEachTimeTheTimelineComesBack) {
  ptest::ParticleScope scope;
  Settings s;
  s.levels = 4;
  s.jitter = 80;
  s.randomBolt = 1;
  auto description = ptest::ReadKind<DS_LightningGN>(Block(s, 1));  // fade 0.5 / 0.3, visible 2 s
  description->Timeline().hiddenDuration.maximum.Load(100);  // hidden 1 s
  gw::srand(5);
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
  auto& live = static_cast<DS_LightningGN&>(obj->Generator());
  std::vector<std::vector<float>> bolts;
  std::vector<float> shown;
  int lastState = 1;  // the first appearance counts too
  for (int frame = 1; frame <= 200; ++frame) {  // 10 s: about three appearances
    obj->UpdateFrame(frame * 0.05f);
    const int state = live.Timeline().CurrentState();
    const std::vector<float> now = Flatten(live.Tree());
    if (state != 1 && lastState == 1) {
      bolts.push_back(now);
      shown = now;
    } else if (state != 1 && !shown.empty()) {
      EXPECT_EQ(now, shown) << "one bolt for a whole visible phase (frame " << frame << ")";
    }
    lastState = state;
  }
  ASSERT_GE(bolts.size(), 2u);
  EXPECT_NE(bolts[0], bolts[1]);
}

TEST(Lightning, BrightnessByTimelineState) {
  ptest::ParticleScope scope;
  Settings s;
  s.flicker = 40;
  auto description = ptest::ReadKind<DS_LightningGN>(Block(s, 1));  // fade-in 0.5 s, visible 2 s
  description->Timeline().hiddenDuration.minimum.Load(0);
  description->Timeline().hiddenDuration.maximum.Load(0);
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
  auto& live = static_cast<DS_LightningGN&>(obj->Generator());
  bool sawFadeIn = false, sawSteady = false, sawFadeOut = false;
  std::set<float> steady;
  for (int frame = 1; frame <= 80; ++frame) {
    obj->UpdateFrame(frame * 0.05f);
    const float i = live.Timeline().Intensity();
    switch (live.Timeline().CurrentState()) {
      case 2:  // fading in: lit from the start towards the end
        sawFadeIn = true;
        EXPECT_FLOAT_EQ(live.BrightnessFactor(1.0f), i > 0 ? 1.0f : (i + 0.334f) * 3);
        if (i < 0.5f) {
          EXPECT_LT(live.BrightnessFactor(0.1f), 0.0f);
        }
        EXPECT_LE(live.BrightnessFactor(0.3f), live.BrightnessFactor(0.7f) + 0.01f);
        break;
      case 0: {  // steady: 1 - (F + 1) x flicker / 2 with the noise of the object time
        sawSteady = true;
        const float f = gw::FractalNoise(live.Timeline().ObjectTime() * 1000.0f, 75.0f, 0.5f, 4);
        EXPECT_FLOAT_EQ(live.BrightnessFactor(0.5f), 1.0f - (f + 1.0f) * 0.4f * 0.5f);
        steady.insert(live.BrightnessFactor(0.5f));
        break;
      }
      case 3:
        sawFadeOut = true;
        EXPECT_FLOAT_EQ(live.BrightnessFactor(0.5f), i * i);
        break;
      default:
        EXPECT_FLOAT_EQ(live.BrightnessFactor(0.5f), i);
    }
  }
  EXPECT_TRUE(sawFadeIn && sawSteady && sawFadeOut);
  EXPECT_GT(steady.size(), 5u);  // it flickers
  // Without flicker a steady bolt is fully bright.
  live.flicker.Set(0);
  live.Timeline().mode.Load(0);
  EXPECT_FLOAT_EQ(live.BrightnessFactor(0.2f), 1.0f);
}

TEST(Lightning, QuadsOfBothLayersAndTheGlowPass) {
  ptest::ParticleScope scope(100, 100);
  ptest::ParticleScene scene(scope.device, 100, 100, std::vector<uint32_t>(100 * 100, 0xFF202040u));
  Settings s;
  s.levels = 0;  // a bolt of two points
  auto description = Read(s);
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
  auto& live = static_cast<DS_LightningGN&>(obj->Generator());
  ASSERT_EQ(obj->LayerCount(), 2u);
  obj->UpdateFrame(0.05f);
  ASSERT_EQ(live.Tree().size(), 2u);
  // Two caps and the segment in the glow layer, the segment in the core layer.
  EXPECT_EQ(obj->LayerQuadCount(0), 3u);
  EXPECT_EQ(obj->LayerQuadCount(1), 1u);
  const auto& glow = obj->Layer(0)->Rects();
  const auto& core = obj->Layer(1)->Rects();
  // Straight down from (10, 10) to two thirds of the way; width factors 0.7 at the start
  // (0.4 + 0.6 / 2) and 0.4 (tipWidth) at the end: glow 14 and 8 wide, core 2.8 and 1.6.
  EXPECT_NEAR(core[0].width, 2.8f, 1e-4);
  EXPECT_NEAR(core[0].y, 10.0f, 1e-4);
  EXPECT_NEAR(core[0].height, 0.67f * 80, 1e-3);
  float widest = 0, lowest = 0, highest = 100;
  for (const auto& r : glow) {
    widest = std::max(widest, r.width);
    lowest = std::max(lowest, r.y + r.height);
    highest = std::min(highest, r.y);
  }
  EXPECT_NEAR(widest, 14.0f, 1e-4);
  EXPECT_NEAR(highest, 10.0f - 7.0f, 1e-4);                    // the start cap: half its width
  EXPECT_NEAR(lowest, 10.0f + 0.67f * 80 + 0.7f * 8, 1e-3);    // the end cap: 0.7 of its width

  scope.device.ClearCalls();
  scene.Frame({obj.get()});
  ASSERT_NE(live.RenderTarget(), nullptr);
  const auto second = live.RenderTarget()->Current();
  const auto first = live.RenderTarget()->Other();
  std::vector<std::string> pattern;
  for (const auto& call : scope.device.Calls()) {
    if (call.kind != gw::gfx::RecordedCall::Kind::DrawIndexed) continue;
    pattern.push_back(call.target == first ? "first" : call.target == second ? "second" : "other");
  }
  EXPECT_EQ(pattern, (std::vector<std::string>{"first", "second"}));
  ASSERT_NE(live.Effect(), nullptr);
  EXPECT_EQ(live.Effect()->CurrentTechnique()->name, "Main");
  // The glow (first) is the light added to the scene, the core (second) lies over it.
  EXPECT_EQ(live.Effect()->Texture("Texture2"), first);
  EXPECT_EQ(live.Effect()->Texture("Texture3"), second);
}

TEST(Lightning, IsRegisteredByName) {
  gw::RegisterAllClasses();
  size_t left = 1;
  std::unique_ptr<DS_ABObj_Constructor> read = gw::test::ReadDescription(Block(Settings{}), &left);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(read->ClassName(), u"DS_LightningGN");
}

}  // namespace
