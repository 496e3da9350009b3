// Fireworks, smoke, plants and radial rays: their blocks from hand-written bytes, the
// scales they give the inherited settings, launching by timeline mode, sparks, puffs in the
// wind, the plant's effect parameters, rays built from their seed with the shared random
// generator given back, and bad values that must not size anything.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/random.h"
#include "particles/ds_firework_simple.h"
#include "particles/ds_particles_obj.h"
#include "particles/ds_plant.h"
#include "particles/ds_radial_rays.h"
#include "particles/ds_smoke.h"
#include "particles/particle_processes.h"
#include "particles/particle_render_target.h"
#include "platform/effect/effect.h"
#include "particle_fixture.h"

namespace {

// The origin fields of fireworks and smoke: originLife 25 (1 s), originRate 3,
// originExtra 40, originDirection 90 (up), originClock 50 (real time), position.
ptest::Bytes& OriginFields(ptest::Bytes& b, float x = 320, float y = 240) {
  // Writes the five origin values and then the position, and returns the same builder so the
  // caller can go on chaining; FireworkBlock and SmokeBlock place these fields after their own and
  // before the texture block.
  return b.U32(25).U32(3).U32(40).U32(90).U32(50).Vec(x, y, 0);
}

// Texture block settings for the firework's sparks, chosen so each scaled value is easy to check:
// a rate of 10 scales to 10 x 2 + 1 = 21 per second, a lifetime of 80 to 0.8 s and a size of 20 to
// a growth of 2.
ptest::Bytes::Tex SparkTex() {
  ptest::Bytes::Tex tex;
  tex.blendMode = 0;
  tex.generator.emitters = {5, 5, 0};
  tex.generator.lifetime = 80;  // 0.8 s
  tex.generator.rate = 10;      // 21 per second
  tex.generator.size = 20;      // grows by 2
  tex.generator.speed = 30;
  return tex;
}

// Builds a whole DS_FireworkSimple block: name, version 1, shell count, spark size 6, shell speed
// and glow 50, then the origin fields and the spark texture block. The default speed of 25 scales
// by four to the 100 pixels per second the tests expect.
std::vector<uint8_t> FireworkBlock(uint32_t shells, uint32_t speed = 25) {
  ptest::Bytes b;
  // shells, spark size 6, shell speed (x4), glow 50 (3.0)
  b.Str(u"DS_FireworkSimple").U32(1).U32(shells).U32(6).U32(speed).U32(50);
  OriginFields(b);
  return b.TexBlock(SparkTex()).Get();
}

// Copies the quads of a layer's first chunk by reading its vertex bytes as ParticleQuad records,
// so at most kChunkQuads quads are returned. A missing layer or a layer with no quads gives an
// empty vector.
std::vector<ParticleQuad> Quads(const DS_ParticlesObj& obj, uint32_t layer) {
  const gw::ParticleLayer* l = obj.Layer(layer);
  std::vector<ParticleQuad> out;
  if (l == nullptr || l->Count() == 0) return out;
  const auto* q = reinterpret_cast<const ParticleQuad*>(l->Chunks()[0].mesh.vertices->Bytes().data());
  out.assign(q, q + std::min(l->Count(), gw::ParticleLayer::kChunkQuads));
  return out;
}

// A timeline of mode 1 that fades in and out over 0.5 s each, stays 1 s and hides 1 s.
void CycleTimeline(DS_ABObj_Constructor& d) {
  // Setting each duration's minimum and maximum to the same value fixes the visible and hidden
  // spans, so the phase changes fall on predictable frames.
  DS_TimeLineControl& t = d.Timeline();
  t.mode.Load(1);
  t.visibleDuration.minimum.Load(100);
  t.visibleDuration.maximum.Load(100);
  t.hiddenDuration.minimum.Load(100);
  t.hiddenDuration.maximum.Load(100);
}

// ---------------------------------------------------------------- fireworks

TEST(Firework, BlockScalesAndRoundTrip) {
  const std::vector<uint8_t> bytes = FireworkBlock(4);
  // Starts at 1 so the expectation of 0 below only holds if ReadKind writes back the count of
  // unread bytes, showing that every byte of the block was consumed.
  size_t left = 1;
  auto fw = ptest::ReadKind<DS_FireworkSimple>(bytes, &left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(fw->shellCount.Value(), 4u);
  EXPECT_EQ(fw->sparkSize.Value(), 6u);
  // 25 from the block times four.
  EXPECT_FLOAT_EQ(fw->shellSpeed.Scaled(), 100.0f);
  // A glow of 50 scales to 3.0; with the default it is 1.0, as the plain object below shows.
  EXPECT_FLOAT_EQ(fw->glowFactor.Scaled(), 3.0f);
  // originLife 25 is one second of the origin clock.
  EXPECT_FLOAT_EQ(fw->originLife.Scaled(), 1.0f);
  EXPECT_EQ(fw->originExtra.Value(), 40u);
  EXPECT_EQ(fw->position.Value(), (D3DXVECTOR3{320, 240, 0}));
  EXPECT_FLOAT_EQ(fw->lifetime.Scaled(), 0.8f);
  EXPECT_FLOAT_EQ(fw->rate.Scaled(), 21.0f);
  EXPECT_FLOAT_EQ(fw->size.Scaled(), 2.0f);
  EXPECT_EQ(fw->effectFile.Key().number, 114);
  // Writing the object back must give the exact bytes read, field order included.
  EXPECT_EQ(ptest::WriteKind(*fw), bytes);
  // The glow pass reads the scene drawn so far, whatever the blend mode.
  EXPECT_TRUE(fw->NeedsSceneTexture());
  // Defaults: nothing launched, glow factor 1.
  DS_FireworkSimple plain;
  EXPECT_EQ(plain.shellCount.Value(), 0u);
  EXPECT_FLOAT_EQ(plain.glowFactor.Scaled(), 1.0f);
  // The plain object keeps the inherited rate of 30, scaled as 30 x 2 + 1.
  EXPECT_FLOAT_EQ(plain.rate.Scaled(), 61.0f);  // the inherited 30, x2 + 1
}

TEST(Firework, AlwaysVisibleLaunchesOneShellPerInterval) {
  auto fw = ptest::ReadKind<DS_FireworkSimple>(FireworkBlock(4));
  // Emptied first so that each recorded size counts only the shells launched by these calls.
  fw->emitters.clear();
  std::vector<size_t> counts;
  // Interval 0.5 / 4 = 0.125 s of the origin clock; one shell at most per call.
  for (float clock : {0.0f, 0.1f, 0.125f, 0.2f, 0.25f, 1.0f, 1.1f, 1.125f}) {
    // Four shells per 0.5 s gives an interval of 0.125 s. Shells come at 0.0, 0.125 and 0.25; the
    // jump to 1.0 adds only one, 1.1 adds none, and 1.125 adds the next, so a gap is not made up
    // with a burst.
    fw->Launch(clock);
    counts.push_back(fw->emitters.size());
  }
  EXPECT_EQ(counts, (std::vector<size_t>{1, 1, 2, 2, 3, 4, 4, 5}));
  // After the launch at 1.125 the next is one interval later.
  EXPECT_FLOAT_EQ(fw->NextLaunchTime(), 1.25f);
  // A shell lives 0.5 s and flies out at the shell speed.
  const Particle& shell = fw->emitters[0];
  EXPECT_EQ(shell.position, (D3DXVECTOR3{320, 240, 0}));
  EXPECT_EQ(shell.Life(), 0.0f);
  EXPECT_EQ(shell.Size(), 1.0f);
  ASSERT_EQ(shell.processes.size(), 2u);
  // A life rate of 2 takes the shell's life from 0 to 1 in its 0.5 s.
  EXPECT_FLOAT_EQ(static_cast<PLifeConst&>(*shell.processes[0]).rate, 2.0f);
  const D3DXVECTOR3 v = static_cast<PKinetic&>(*shell.processes[1]).velocity;
  // Only the velocity's length is checked, since its direction can differ from shell to shell.
  EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 100.0f, 1e-3);

  // No shells asked for: none launched, ever.
  auto none = ptest::ReadKind<DS_FireworkSimple>(FireworkBlock(0));
  none->emitters.clear();
  // Twenty calls spread over 1.9 s of the origin clock, far more than the interval, still launch
  // nothing with a shell count of 0.
  for (int i = 0; i < 20; ++i) none->Launch(i * 0.1f);
  EXPECT_TRUE(none->emitters.empty());
}

TEST(Firework, TimelineModeBurstsOncePerVisiblePhase) {
  ptest::ParticleScope scope;
  auto description = ptest::ReadKind<DS_FireworkSimple>(FireworkBlock(6));
  CycleTimeline(*description);
  gw::srand(3);
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
  auto& fw = static_cast<DS_FireworkSimple&>(obj->Generator());
  EXPECT_TRUE(fw.emitters.empty());  // the read emitter is dropped
  // One layer for the shells and sparks as drawn and one for their enlarged glow quads.
  ASSERT_EQ(obj->LayerCount(), 2u);
  // The first frame starts fading in: six shells at once, each living one appearance (2 s).
  obj->UpdateFrame(0.05f);
  ASSERT_EQ(fw.emitters.size(), 6u);
  // A life rate of 0.5 spreads each shell's life over 2 s: 0.5 s fading in, 1 s visible and 0.5 s
  // fading out.
  EXPECT_FLOAT_EQ(static_cast<PLifeConst&>(*fw.emitters[0].processes[0]).rate, 0.5f);
  // The launch is disarmed as soon as the burst has gone off, so later frames of the same
  // appearance add no shells.
  EXPECT_FALSE(fw.LaunchArmed());
  size_t most = 6;
  std::vector<int> bursts, shown;  // frames with a new burst, frames the object reappears
  size_t before = fw.emitters.size();
  int state = fw.Timeline().CurrentState();
  // Frames 2 to 100 run the clock from 0.1 to 5.0 s, enough for one full cycle and the start of
  // the next appearance.
  for (int frame = 2; frame <= 100; ++frame) {  // 5 s: visible 2 s, hidden 1 s, visible again
    obj->UpdateFrame(frame * 0.05f);
    if (fw.emitters.size() > before) bursts.push_back(frame);
    // A frame counts as a reappearance when the previous state was 1 and the current state is not.
    if (state == 1 && fw.Timeline().CurrentState() != 1) shown.push_back(frame);
    state = fw.Timeline().CurrentState();
    before = fw.emitters.size();
    most = std::max(most, before);
    // Throughout state 1 the launch must be armed again, ready for the next appearance.
    if (state == 1) {
      EXPECT_TRUE(fw.LaunchArmed());
    }
  }
  // The first six shells have died after their 2 s before the second burst, so no more than six
  // are ever alive together.
  EXPECT_EQ(most, 6u);
  // One more burst, on the frame the object shows again after its hidden second.
  ASSERT_EQ(shown.size(), 1u);
  // The only frame with new shells is the one where the object leaves state 1.
  EXPECT_EQ(bursts, shown);
}

TEST(Firework, SparksTrailTheShellsFadeAndGrow) {
  ptest::ParticleScope scope;
  auto description = ptest::ReadKind<DS_FireworkSimple>(FireworkBlock(2));
  gw::srand(11);
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
  auto& fw = static_cast<DS_FireworkSimple&>(obj->Generator());
  // Ten frames take the clock to 0.5 s.
  for (int frame = 1; frame <= 10; ++frame) obj->UpdateFrame(frame * 0.05f);
  ASSERT_FALSE(fw.particles.empty());
  // 21 sparks per second along every live shell.
  EXPECT_GT(fw.particles.size(), 5u);
  const Particle& spark = fw.particles.back();
  ASSERT_EQ(spark.processes.size(), 4u);
  // 1 / 0.8 s of lifetime.
  EXPECT_FLOAT_EQ(static_cast<PLifeConst&>(*spark.processes[0]).rate, 1.25f);
  const auto& fade = static_cast<PSteady&>(*spark.processes[1]);
  EXPECT_EQ(fade.index, Particle::kAlpha);
  // Alpha falls from 1 to 0 over the 0.8 s life.
  EXPECT_FLOAT_EQ(fade.ratePerSecond, -1.25f);
  const auto& grow = static_cast<PSteady&>(*spark.processes[2]);
  EXPECT_EQ(grow.index, Particle::kSize);
  // The size of 20 adds 2 over the life: 2 / 0.8 = 2.5 per second.
  EXPECT_FLOAT_EQ(grow.ratePerSecond, 2.5f);

  // A spark on its own: born at the intensity, fades to nothing and triples its size over
  // its 0.8 s, then dies.
  Particle lone(D3DXVECTOR3{0, 0, 0});
  // The first shell stands as the parent; when there is none the particle is passed as its own
  // parent.
  fw.InitParticle(lone, fw.emitters.empty() ? lone : fw.emitters[0]);
  // Born at the intensity, which is 1 here since the timeline is left at its default.
  EXPECT_EQ(lone.Alpha(), 1.0f);
  ParticleList list{lone};
  // Half the life: alpha 1 - 0.4 x 1.25 = 0.5 and size 1 + 0.4 x 2.5 = 2.
  UpdateParticleList(list, 0.4f);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NEAR(list[0].Alpha(), 0.5f, 1e-5);
  EXPECT_NEAR(list[0].Size(), 2.0f, 1e-5);
  // The second 0.4 s completes the life, so the list's update removes the spark.
  UpdateParticleList(list, 0.4f);
  EXPECT_TRUE(list.empty());

  // Layers: shells and sparks in both; glow quads glowFactor times as large.
  const size_t all = fw.emitters.size() + fw.particles.size();
  // Both layers hold one quad per shell and per spark.
  EXPECT_EQ(obj->LayerQuadCount(0), all);
  EXPECT_EQ(obj->LayerQuadCount(1), all);
  const uint32_t last = static_cast<uint32_t>(all - 1);
  // The last rectangle belongs to the last spark, so shells come before sparks; its width is spark
  // size 6 times the spark's size.
  EXPECT_NEAR(obj->Layer(0)->Rects()[last].width, 6 * fw.particles.back().Size(), 1e-4);
  // The glow quad is 6 x 3 = 18 times the spark's size, the glow factor of 3.0 applied to the
  // spark size.
  EXPECT_NEAR(obj->Layer(1)->Rects()[last].width, 18 * fw.particles.back().Size(), 1e-4);
}

TEST(Firework, SameSeedSameFireworks) {
  ptest::ParticleScope scope;
  auto description = ptest::ReadKind<DS_FireworkSimple>(FireworkBlock(5));
  // Seeds the shared generator before creating the object so that every random draw of the run
  // follows from the seed, and returns the sparks' x positions after 1.5 s.
  auto run = [&](uint32_t seed) {
    gw::srand(seed);
    auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
    for (int frame = 1; frame <= 30; ++frame) obj->UpdateFrame(frame * 0.05f);
    std::vector<float> xs;
    for (const Particle& p : obj->Generator().particles) xs.push_back(p.position.x);
    return xs;
  };
  const std::vector<float> a = run(9);
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(run(9), a);
  // A different seed must give a different picture of sparks.
  EXPECT_NE(run(10), a);
}

TEST(Firework, TwoLayerGlowPassReadsTheScene) {
  ptest::ParticleScope scope(64, 64);
  ptest::ParticleScene scene(scope.device, 64, 64, std::vector<uint32_t>(64 * 64, 0xFF202040u));
  auto description = ptest::ReadKind<DS_FireworkSimple>(FireworkBlock(3));
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
  auto& fw = static_cast<DS_FireworkSimple&>(obj->Generator());
  for (int frame = 1; frame <= 6; ++frame) obj->UpdateFrame(frame * 0.05f);
  // Drops the calls recorded so far so that only the draws of this one frame are classified.
  scope.device.ClearCalls();
  scene.Frame({obj.get()});
  ASSERT_NE(fw.RenderTarget(), nullptr);
  // After the frame the glow pass's target is Current and the first pass's is Other.
  const auto glow = fw.RenderTarget()->Current();
  const auto first = fw.RenderTarget()->Other();
  std::vector<std::string> pattern;
  for (const auto& call : scope.device.Calls()) {
    if (call.kind != gw::gfx::RecordedCall::Kind::DrawIndexed) continue;
    // Each indexed draw is named after the target it drew into, anything else being "other".
    pattern.push_back(call.target == first ? "first" : call.target == glow ? "glow" : "other");
  }
  // Exactly two indexed draws: the first pass, then the glow pass into the other target.
  EXPECT_EQ(pattern, (std::vector<std::string>{"first", "glow"}));
  ASSERT_NE(fw.Effect(), nullptr);
  EXPECT_EQ(fw.Effect()->CurrentTechnique()->name, "Main");
  // The effect's second texture is the glow result and its third the first pass, while its first
  // is the spark picture.
  EXPECT_EQ(fw.Effect()->Texture("Texture2"), glow);
  EXPECT_EQ(fw.Effect()->Texture("Texture3"), first);
  EXPECT_NE(fw.Effect()->Texture("Texture1"), nullptr);
}

TEST(Firework, HugeCountsAreBounded) {
  ptest::ParticleScope scope;
  // Largest counts and shell speed the block can hold.
  auto description = ptest::ReadKind<DS_FireworkSimple>(FireworkBlock(0xFFFFFFFFu, 0xFFFFFFFFu));
  CycleTimeline(*description);
  description->rate.Set(0xFFFFFFFFu);
  // With a lifetime of 0 the sparks die on the shortest life there is.
  description->lifetime.Set(0);  // no life: the shortest one
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
  auto& fw = obj->Generator();
  for (int frame = 1; frame <= 4; ++frame) obj->UpdateFrame(frame * 0.05f);
  // Every count stays within its limit whatever the block asks for.
  EXPECT_LE(fw.emitters.size(), size_t{DS_Firework::kMaxShells});
  EXPECT_LE(fw.particles.size(), DS_ParticleGenerator::kMaxParticles);
  EXPECT_LE(obj->LayerQuadCount(0), DS_ParticlesObj::kMaxLayerQuads);
  // Even with the zero lifetime, each spark's alpha must be a number.
  for (const Particle& p : fw.particles) ASSERT_FALSE(std::isnan(p.Alpha()));
}

// ---------------------------------------------------------------- smoke

std::vector<uint8_t> SmokeBlock(uint32_t wind, uint32_t version = 1) {
  // Block of DS_Smoke: name, version, wind, origin fields at (100, 400), then a texture block with
  // no effect and a grey colour.
  ptest::Bytes b;
  b.Str(u"DS_Smoke").U32(version).U32(wind);
  OriginFields(b, 100, 400);
  ptest::Bytes::Tex tex;
  tex.blendMode = 0;
  tex.effectNumber = 0;
  tex.effectModule = u"";
  tex.color = 0x00C0C0C0;
  tex.transparency = 0;
  return b.TexBlock(tex).Get();
}

TEST(Smoke, BlockAndWindScale) {
  const std::vector<uint8_t> bytes = SmokeBlock(60);
  size_t left = 1;
  auto smoke = ptest::ReadKind<DS_Smoke>(bytes, &left);
  EXPECT_EQ(left, 0u);
  // 60 scales to 20; a wind of 50 gives no acceleration, as the puff test finds.
  EXPECT_FLOAT_EQ(smoke->wind.Scaled(), 20.0f);
  EXPECT_EQ(smoke->originRate.Value(), 3u);
  EXPECT_EQ(smoke->originDirection.Value(), 90u);
  EXPECT_EQ(ptest::WriteKind(*smoke), bytes);
  // The version is not examined.
  size_t rest = 1;
  // Version 7 reads exactly like version 1, every byte consumed.
  auto again = ptest::ReadKind<DS_Smoke>(SmokeBlock(60, 7), &rest);
  EXPECT_EQ(rest, 0u);
  EXPECT_FLOAT_EQ(again->wind.Scaled(), 20.0f);
  // No wind by default.
  EXPECT_FLOAT_EQ(DS_Smoke().wind.Scaled(), 0.0f);
}

TEST(Smoke, APuffRisesGrowsTurnsBrightensAndFades) {
  auto smoke = ptest::ReadKind<DS_Smoke>(SmokeBlock(50));
  gw::srand(12);
  // Replays the draws CreateOrigin makes after seeding 12: one for the sector, which has no
  // spread, then the spin and the axis angle, so the expected values match.
  gw::rand();  // the sector's draw (no spread)
  const float spin = gw::randf(-50, 50);
  const float angle = gw::randf(0, 360);
  // Seeds again so CreateOrigin sees the same sequence the three draws above used.
  gw::srand(12);
  gw::Origin puff = smoke->CreateOrigin();
  EXPECT_EQ(puff.size, 0.5f);
  EXPECT_EQ(puff.opacity, 0.0f);
  // Wind 50 gives no acceleration at all.
  EXPECT_EQ(puff.acceleration, (gw::Vec3{0, 0, 0}));
  ASSERT_EQ(puff.steps.size(), 5u);
  EXPECT_EQ(puff.steps[0].kind, gw::OriginStepKind::kMove);
  EXPECT_EQ(puff.steps[1].kind, gw::OriginStepKind::kGrow);
  EXPECT_FLOAT_EQ(puff.steps[1].p0, 1.0f);
  EXPECT_EQ(puff.steps[2].kind, gw::OriginStepKind::kBrightenWhileYoung);
  EXPECT_FLOAT_EQ(puff.steps[2].p0, 5.0f);
  EXPECT_FLOAT_EQ(puff.steps[2].p1, 0.8f);
  EXPECT_EQ(puff.steps[3].kind, gw::OriginStepKind::kFadeWhenOld);
  EXPECT_FLOAT_EQ(puff.steps[3].p0, 1.0f);
  EXPECT_FLOAT_EQ(puff.steps[3].p1, 1.0f);
  EXPECT_EQ(puff.steps[4].kind, gw::OriginStepKind::kTurn);
  EXPECT_FLOAT_EQ(puff.steps[4].p0, spin);
  EXPECT_NEAR(puff.axisU.x, std::cos(angle * gw::kPi / 180), 1e-5);
  // The second axis is perpendicular to the first.
  EXPECT_NEAR(puff.axisU.x * puff.axisV.x + puff.axisU.y * puff.axisV.y, 0.0f, 1e-5);

  // Through its life of 1 s in steps of 0.1: brighter while young, then fading to nothing.
  std::vector<float> opacity;
  for (int i = 0; i < 10; ++i) {
    // RunSteps does not advance the countdown, so the test lowers it as the generator would; float
    // steps make 0.8 only approximate.
    puff.countdown -= 0.1f;  // 0.9, 0.8 (about), ...
    puff.RunSteps(0.1f);
    opacity.push_back(puff.opacity);
  }
  // The first pass brightens by 5 x 0.1 = 0.5 while 0.8 s or more remain, and fades by 0.1, giving
  // 0.4.
  EXPECT_NEAR(opacity[0], 0.4f, 1e-5);  // +0.5, -0.1: brightening while 0.8 s are left
  // From then on only the fade applies, 0.1 each step.
  for (int i = 2; i < 10; ++i) EXPECT_NEAR(opacity[i], opacity[i - 1] - 0.1f, 1e-5) << i;
  EXPECT_LT(opacity[9], 0.0f);  // drawn as nothing
  // 0.5 plus a growth of 1 per second over 1 s.
  EXPECT_NEAR(puff.size, 1.5f, 1e-5);
  EXPECT_NEAR(puff.position.y, 400 - 100, 1e-3);  // up at 100 pixels per second
}

TEST(Smoke, PuffsDriftWithTheWind) {
  ptest::ParticleScope scope;
  // x after t seconds of a puff rising straight up: x0 + wind t^2 / 2.
  for (uint32_t wind : {50u, 60u, 35u}) {
    SCOPED_TRACE(wind);
    auto description = ptest::ReadKind<DS_Smoke>(SmokeBlock(wind));
    // One puff per second, so the first puff is the only one while it is followed.
    description->originRate.Load(1);
    auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
    auto& smoke = static_cast<DS_Smoke&>(obj->Generator());
    // The scaled wind is the sideways acceleration; for 60 it is 20 and for 35 it is -30.
    const float a = smoke.wind.Scaled();
    // The first puff is born on the frame the debt passes 1 s; follow it for 0.5 s more.
    int frame = 1;
    while (smoke.origins.empty() && frame < 100) obj->UpdateFrame(frame++ * 0.05f);
    ASSERT_EQ(smoke.origins.size(), 1u);
    for (int i = 0; i < 10; ++i) obj->UpdateFrame(frame++ * 0.05f);
    const gw::Origin& puff = smoke.origins[0];
    // t = 0.5 s so t squared is 0.25: for a wind of 60 the puff is at 100 + 0.5 x 20 x 0.25 =
    // 102.5.
    EXPECT_NEAR(puff.position.x, 100 + 0.5f * a * 0.25f, 0.05f);
    // 100 pixels per second upwards for 0.5 s.
    EXPECT_NEAR(puff.position.y, 400 - 50, 0.05f);
    // One quad per puff, originExtra x size wide, in the colour with the puff's opacity.
    ASSERT_EQ(obj->LayerQuadCount(0), 1u);
    const std::vector<ParticleQuad> q = Quads(*obj, 0);
    // A side of the quad, from its first corner to its third, which allows for the quad's turn.
    const float side = std::hypot(q[0].v[2].x - q[0].v[0].x, q[0].v[2].y - q[0].v[0].y);
    // originExtra of 40 times the puff's size.
    EXPECT_NEAR(side, 40 * puff.size, 1e-3);
    EXPECT_EQ(q[0].v[0].color, gw::ParticleColor(0x00C0C0C0, puff.opacity));
  }
}

TEST(Smoke, NoIntensityNoPuffsAndALimit) {
  ptest::ParticleScope scope;
  auto description = ptest::ReadKind<DS_Smoke>(SmokeBlock(50));
  description->Timeline().mode.Load(2);  // envelopes, and none: intensity 0
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
  // Forty frames, 2 s, at intensity 0.
  for (int frame = 1; frame <= 40; ++frame) obj->UpdateFrame(frame * 0.05f);
  EXPECT_TRUE(static_cast<DS_Smoke&>(obj->Generator()).origins.empty());
  EXPECT_EQ(obj->LayerQuadCount(0), 0u);

  auto flood = ptest::ReadKind<DS_Smoke>(SmokeBlock(50));
  // Largest rate and life, so puffs would pile up without a limit.
  flood->originRate.Load(0xFFFFFFFFu);
  flood->originLife.Set(0xFFFFFFFFu);
  auto many = std::static_pointer_cast<DS_ParticlesObj>(flood->CreateRuntimeObject());
  many->UpdateFrame(0.2f);
  // A single 0.2 s frame already fills the origins exactly to the limit.
  EXPECT_EQ(static_cast<DS_Smoke&>(many->Generator()).origins.size(), DS_ParticleOriginGenerator::kMaxOrigins);
  // A puff of no life is gone on its first pass and never grows without end.
  flood->originLife.Set(0);
  flood->originRate.Load(20);
  gw::Origin brief = flood->CreateOrigin();
  // With a life of 0 the grow step's rate is 0.
  EXPECT_EQ(brief.steps[1].p0, 0.0f);
}

// ---------------------------------------------------------------- plant

std::vector<uint8_t> PlantBlock(uint32_t rectVersion) {
  ptest::Bytes b;
  // sway clock 50 (1.0), frequency 5 (0.5), W 50 (0.1), B 10 (0.02)
  b.Str(u"DS_Plant").U32(1).U32(50).U32(5).U32(50).U32(10);
  // A nested rectangle block whose version decides its layout.
  b.Str(u"DS_SingleRectGN").U32(rectVersion);
  // Four corners of three floats each: (10, 20), (10, 120), (60, 20) and (60, 120).
  for (float v : {10.f, 20.f, 0.f, 10.f, 120.f, 0.f, 60.f, 20.f, 0.f, 60.f, 120.f, 0.f}) b.F(v);
  // The version 1 rectangle carries two more floats after its corners.
  if (rectVersion < 2) b.F(1.5f).F(2.5f);
  // A nested static generator holding the position.
  b.Str(u"DS_StaticGenerator").U32(1).Vec(35, 70, 0);
  ptest::Bytes::Tex tex;
  tex.blendMode = 0;
  tex.effectNumber = 194;
  tex.color = 0x00FFFFFF;
  tex.transparency = 0;
  return b.TexBlock(tex).Get();
}

TEST(Plant, BlocksOfBothRectangleVersions) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> bytes = PlantBlock(version);
    size_t left = 1;
    auto plant = ptest::ReadKind<DS_Plant>(bytes, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_FLOAT_EQ(plant->swayClock.Scaled(), 1.0f);
    EXPECT_FLOAT_EQ(plant->frequency.Scaled(), 0.5f);
    EXPECT_FLOAT_EQ(plant->wMagnitude.Scaled(), 0.1f);
    EXPECT_FLOAT_EQ(plant->bMagnitude.Scaled(), 0.02f);
    EXPECT_EQ(plant->rect.corner[3].Value(), (D3DXVECTOR3{60, 120, 0}));
    EXPECT_EQ(plant->position.Value(), (D3DXVECTOR3{35, 70, 0}));
    // Only the version 2 block is compared with what is written back.
    if (version == 2) {
      EXPECT_EQ(ptest::WriteKind(*plant), bytes);
    }
  }
}

TEST(Plant, OnlyTheSwayClockMovesAndTheEffectGetsIt) {
  ptest::ParticleScope scope;
  auto description = ptest::ReadKind<DS_Plant>(PlantBlock(2));
  // Mode 1 so the intensity fades in, which the effect's colour alpha shows below.
  description->Timeline().mode.Load(1);
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
  auto& plant = static_cast<DS_Plant&>(obj->Generator());
  ASSERT_EQ(obj->LayerQuadCount(0), 1u);
  // Corners from (10, 20) to (60, 120) give a picture rectangle at 10, 20 of 50 x 100.
  EXPECT_EQ(obj->Layer(0)->Rects()[0], (gw::PictureRect{10, 20, 50, 100}));
  for (int frame = 1; frame <= 5; ++frame) obj->UpdateFrame(frame * 0.05f);
  // Five frames reach 0.25 s; at a sway clock scale of 1.0 the clock's position follows show time.
  EXPECT_NEAR(plant.swayClock.Position(), 0.25f, 1e-5);
  // The particle clock does not move and no particles are made; only the sway clock advances.
  EXPECT_EQ(plant.Clock(), 0.0f);  // the particle clock stays
  EXPECT_TRUE(plant.particles.empty());

  ptest::ParticleScene scene(scope.device, 640, 480, std::vector<uint32_t>(640 * 480, 0xFF204020u));
  scene.Frame({obj.get()});
  const auto* fx = plant.Effect().get();
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->CurrentTechnique()->name, "Main");
  // The effect receives the sway clock's position as its time.
  EXPECT_NEAR(fx->Floats("Time")[0], 0.25f, 1e-5);
  EXPECT_FLOAT_EQ(fx->Floats("Frequency")[0], 0.5f);
  EXPECT_FLOAT_EQ(fx->Floats("WMagnitude")[0], 0.1f);
  EXPECT_FLOAT_EQ(fx->Floats("BMagnitude")[0], 0.02f);
  // Fading in over 0.5 s: a quarter of a second after the first frame, about half.
  const auto colour = fx->Floats("color");
  ASSERT_EQ(colour.size(), 4u);
  EXPECT_EQ(colour[0], 1.0f);
  EXPECT_NEAR(colour[3], obj->Intensity(), 1e-6);
  // Mode 1 fades in over 0.5 s from the first frame at 0.05 s: at 0.25 s, (0.25 - 0.05) / 0.5 =
  // 0.4.
  EXPECT_NEAR(colour[3], 0.4f, 0.11f);

  // On envelopes (none: intensity 0) the plant fades too.
  auto hidden = ptest::ReadKind<DS_Plant>(PlantBlock(2));
  hidden->Timeline().mode.Load(2);
  auto hiddenObj = hidden->CreateRuntimeObject();
  hiddenObj->UpdateFrame(0.1f);
  scene.Frame({hiddenObj.get()});
  // The effect's colour alpha is 0 at intensity 0.
  EXPECT_EQ(static_cast<DS_Plant&>(static_cast<DS_ParticlesObj&>(*hiddenObj).Generator()).Effect()->Floats("color")[3],
            0.0f);
}

// ---------------------------------------------------------------- radial rays

struct RaySettings {
  // Defaults for each field of the rays block, in the order RaysBlock writes them.
  uint32_t length = 100, width = 10, count = 4;
  int32_t texture = 0, random = 0;
  uint32_t seed = 77, variation = 50, turn = 0;
  int32_t mode = 0;
  uint32_t fadeMin = 0, swing = 1;
};

std::vector<uint8_t> RaysBlock(const RaySettings& s) {
  ptest::Bytes b;
  // The texture index, randomRays flag and turn mode are written as signed values.
  b.Str(u"DS_RadialRays").U32(1).U32(s.length).U32(s.width).U32(s.count).I32(s.texture).I32(s.random);
  b.U32(s.seed).U32(s.variation).U32(s.turn).I32(s.mode).U32(s.fadeMin).U32(s.swing);
  b.Str(u"DS_StaticGenerator").U32(1).Vec(200, 150, 0);
  ptest::Bytes::Tex tex;
  tex.blendMode = 0;
  tex.color = 0x0080FFFF;
  tex.transparency = 0;
  return b.TexBlock(tex).Get();
}

// The angle of each ray (from the centre to the middle of its far end), degrees.
std::vector<float> RayAngles(const DS_ParticlesObj& obj) {
  std::vector<float> out;
  for (const ParticleQuad& q : Quads(obj, 0)) {
    // The middle of the ray's far end, taken from corners 2 and 3, relative to the centre (200,
    // 150) given in the block.
    const float x = (q.v[2].x + q.v[3].x) / 2 - 200, y = (q.v[2].y + q.v[3].y) / 2 - 150;
    out.push_back(std::atan2(y, x) * 180 / gw::kPi);
  }
  return out;
}
std::vector<float> RayLengths(const DS_ParticlesObj& obj) {
  std::vector<float> out;
  for (const ParticleQuad& q : Quads(obj, 0))
    out.push_back(std::hypot((q.v[2].x + q.v[3].x) / 2 - 200, (q.v[2].y + q.v[3].y) / 2 - 150));
  return out;
}

TEST(RadialRays, BlockSignedFieldsAndRoundTrip) {
  RaySettings s;
  s.texture = -1;
  s.random = 1;
  s.mode = 2;
  s.variation = 30;
  s.fadeMin = 40;
  s.turn = 3;
  const std::vector<uint8_t> bytes = RaysBlock(s);
  size_t left = 1;
  auto rays = ptest::ReadKind<DS_RadialRays>(bytes, &left);
  EXPECT_EQ(left, 0u);
  // The signed texture index keeps its -1.
  EXPECT_EQ(rays->textureIndex.Value(), -1);
  EXPECT_EQ(rays->turnMode.Value(), 2);
  // Variation 30 scales to 1 - 0.3 = 0.7, and fadeMin 40 to 0.6.
  EXPECT_FLOAT_EQ(rays->variation.Scaled(), 0.7f);
  EXPECT_FLOAT_EQ(rays->fadeMin.Scaled(), 0.6f);
  EXPECT_FLOAT_EQ(rays->turnSpeed.Scaled(), 3.0f);
  EXPECT_FLOAT_EQ(rays->swing.Scaled(), 1.0f);
  EXPECT_EQ(rays->position.Value(), (D3DXVECTOR3{200, 150, 0}));
  EXPECT_EQ(ptest::WriteKind(*rays), bytes);
  DS_RadialRays plain;
  EXPECT_EQ(plain.rayCount.Value(), 0u);
  // With no variation the factor is 1: every ray at full length.
  EXPECT_FLOAT_EQ(plain.variation.Scaled(), 1.0f);
}

TEST(RadialRays, EvenRaysAndTheTurnModes) {
  ptest::ParticleScope scope;
  struct Case {
    int32_t mode;
    uint32_t turn;
    float time;
    float expected;  // turn of the first ray, radians
  };
  // Mode 0 turns forward at the turn speed and mode 1 backward, 1 x 0.5 = 0.5 each way; mode 2
  // swings as sin of speed times time, sin(1.0) and sin(4 x 0.4) = sin(1.6).
  const Case cases[] = {{0, 1, 0.5f, 0.5f}, {1, 1, 0.5f, -0.5f}, {2, 1, 1.0f, std::sin(1.0f)},
                        {2, 4, 0.4f, std::sin(1.6f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    RaySettings s;
    s.mode = c.mode;
    s.turn = c.turn;
    auto description = ptest::ReadKind<DS_RadialRays>(RaysBlock(s));
    auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
    auto& rays = static_cast<DS_RadialRays&>(obj->Generator());
    for (float t = 0.05f; t <= c.time + 1e-4f; t += 0.05f) obj->UpdateFrame(t);
    EXPECT_NEAR(rays.TurnAngle(), c.expected, 1e-4);
    // Rebuilds the quads so they reflect the current turn angle.
    rays.BuildRays(*obj);
    const std::vector<float> angles = RayAngles(*obj);
    ASSERT_EQ(angles.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      // Four even rays lie 90 degrees apart, starting at the turn angle in degrees.
      float d = angles[i] - (c.expected * 180 / gw::kPi + 90.0f * i);
      // Wraps the difference into -180 ... 180 so a full turn counts as none.
      d = std::remainder(d, 360.0f);
      EXPECT_NEAR(d, 0.0f, 1e-2) << i;
    }
    // Without randomRays every ray has the full length of 100.
    for (float l : RayLengths(*obj)) EXPECT_NEAR(l, 100.0f, 1e-3);
  }
  // A swing of 1 radian stays within -1 ... +1.
  RaySettings s;
  s.mode = 2;
  s.turn = 2;
  auto description = ptest::ReadKind<DS_RadialRays>(RaysBlock(s));
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
  float lo = 0, hi = 0;
  // Ten seconds at turn speed 2 cover several swings, so both ends are reached.
  for (int frame = 1; frame <= 200; ++frame) {
    obj->UpdateFrame(frame * 0.05f);
    const float a = static_cast<DS_RadialRays&>(obj->Generator()).TurnAngle();
    lo = std::min(lo, a);
    hi = std::max(hi, a);
  }
  EXPECT_NEAR(lo, -1.0f, 1e-2);
  EXPECT_NEAR(hi, 1.0f, 1e-2);
}

TEST(RadialRays, TheSeedReplaysAndTheGeneratorIsGivenBack) {
  ptest::ParticleScope scope;
  RaySettings s;
  s.random = 1;
  s.count = 12;
  // Variation 60 gives a factor of 0.4, so lengths lie between 40 and 100.
  s.variation = 60;  // rays 0.4 ... 1 long
  auto description = ptest::ReadKind<DS_RadialRays>(RaysBlock(s));
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
  auto& rays = static_cast<DS_RadialRays&>(obj->Generator());
  const std::vector<float> lengths = RayLengths(*obj);
  const std::vector<float> angles = RayAngles(*obj);
  ASSERT_EQ(lengths.size(), 12u);
  // The lengths vary within the variation, drawn from the seed.
  gw::srand(77);
  for (int i = 0; i < 12; ++i) {
    const float k = gw::randf(0.4f, 1.0f);
    EXPECT_NEAR(lengths[i], 100 * k, 1e-3) << i;
    gw::randf(0.4f * gw::kPi / 6, 1.6f * gw::kPi / 6);
  }
  // Built again from another generator state: the same rays, and the state given back.
  gw::srand(123456);
  // The shared generator's state before building, which building must leave unchanged.
  const uint32_t before = gw::RandState();
  rays.BuildRays(*obj);
  EXPECT_EQ(gw::RandState(), before);
  // The rays come only from their own seed, so other generator states build the same rays.
  EXPECT_EQ(RayLengths(*obj), lengths);
  EXPECT_EQ(RayAngles(*obj), angles);
  // Another seed, other rays; without randomRays, even rays and the generator untouched.
  rays.seed.Load(78);
  rays.BuildRays(*obj);
  EXPECT_NE(RayLengths(*obj), lengths);
  // With randomRays off the rays are even again and the shared generator is still untouched.
  rays.randomRays.Load(0);
  rays.BuildRays(*obj);
  EXPECT_EQ(gw::RandState(), before);
  for (float l : RayLengths(*obj)) EXPECT_NEAR(l, 100.0f, 1e-3);
}

TEST(RadialRays, FadeStylesShortenOrDim) {
  ptest::ParticleScope scope;
  struct Case {
    int fadeStyle;
    float length;
    uint32_t alpha;
  };
  // Intensity 0 (envelopes, none) with fadeMin 60 (0.4): f = 0.4.
  for (const Case& c : {Case{0, 40.0f, 255u}, Case{1, 100.0f, 102u}, Case{2, 100.0f, 255u}}) {
    SCOPED_TRACE(c.fadeStyle);
    RaySettings s;
    s.fadeMin = 60;
    auto description = ptest::ReadKind<DS_RadialRays>(RaysBlock(s));
    description->Timeline().mode.Load(2);
    description->Timeline().fadeStyle.Load(c.fadeStyle);
    auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
    obj->UpdateFrame(0.1f);
    static_cast<DS_RadialRays&>(obj->Generator()).BuildRays(*obj);
    for (float l : RayLengths(*obj)) EXPECT_NEAR(l, c.length, 1e-3);
    const std::vector<ParticleQuad> q = Quads(*obj, 0);
    ASSERT_FALSE(q.empty());
    // The top byte of the vertex colour is its alpha.
    EXPECT_EQ(q[0].v[0].color >> 24, c.alpha);
    const float width = std::hypot(q[0].v[0].x - q[0].v[1].x, q[0].v[0].y - q[0].v[1].y);
    EXPECT_NEAR(width, c.fadeStyle == 0 ? 4.0f : 10.0f, 1e-3);
  }
}

TEST(RadialRays, BadCountsAndFactors) {
  ptest::ParticleScope scope;
  RaySettings s;
  // A count far above the limit, which must not size anything beyond kMaxRays.
  s.count = 0xFFFFFFFFu;
  s.random = 1;
  // A factor far below 0 is taken as 0, so lengths lie between 0 and 100.
  s.variation = 0xFFFFFFFFu;  // a factor far below 0: taken as 0
  s.texture = 1 << 30;        // no such set: drawn untextured
  auto description = ptest::ReadKind<DS_RadialRays>(RaysBlock(s));
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
  EXPECT_EQ(obj->LayerQuadCount(0), DS_RadialRays::kMaxRays);
  for (float l : RayLengths(*obj)) {
    ASSERT_GE(l, 0.0f);
    // The small margin allows for rounding at the full length of 100.
    ASSERT_LE(l, 100.001f);
  }
  ptest::ParticleScene scene(scope.device, 640, 480, std::vector<uint32_t>(640 * 480, 0xFF000000u));
  // The frame must draw these rays, even with no texture set to match.
  scene.Frame({obj.get()});
  // No rays at all.
  s.count = 0;
  auto none = std::static_pointer_cast<DS_ParticlesObj>(ptest::ReadKind<DS_RadialRays>(RaysBlock(s))->CreateRuntimeObject());
  // A count of 0 gives no quads, and the frame below draws such an object too.
  EXPECT_EQ(none->LayerQuadCount(0), 0u);
  scene.Frame({none.get()});
}

}  // namespace
