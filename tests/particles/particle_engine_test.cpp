// The particle engine without a GPU: the random helpers' order and ranges, the processes,
// the update walk and death, emission with its fractional carry, colours and quads, the
// layers of the run-time object (growth, splitting, bounds) and the draw paths of the
// blend modes on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "backgrounds/ds_abrender.h"
#include "base/random.h"
#include "particles/ds_particles_obj.h"
#include "particles/p_brownian.h"
#include "particles/particle_processes.h"
#include "particles/particle_random.h"
#include "particles/particle_render_target.h"
#include "platform/effect/effect.h"
#include "particle_fixture.h"
#include "testing/particle_test_kinds.h"

namespace {

using ptest::GwTestFountain;

// ---- random helpers ----

TEST(ParticleRandom, RandfTakesOneValueAndReachesBothEnds) {
  // The state after srand(s) is s; the first value of seed 0 is (2531011 >> 16) & 0x7FFF.
  gw::srand(0);
  // Over 0..32767 the scaling maps the single raw value onto itself, so the first value of seed 0
  // comes back as 38.
  EXPECT_FLOAT_EQ(gw::randf(0, 32767), 38.0f);
  // Find the states that give 0 and 32767 by search over the generator's own sequence.
  bool low = false, high = false;
  gw::srand(12345);
  // Seed 12345 and at most 200000 draws. Each value must stay inside [-2, 6], and hitting -2 and 6
  // exactly shows that raw 0 and 32767 land on the closed ends of the range.
  for (int i = 0; i < 200000 && !(low && high); ++i) {
    const float v = gw::randf(-2, 6);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 6.0f);
    low = low || v == -2.0f;
    high = high || v == 6.0f;
  }
  EXPECT_TRUE(low);
  EXPECT_TRUE(high);
}

TEST(ParticleRandom, DirectionsDrawInTheirOrder) {
  gw::srand(77);
  // With the same seed, one draw between 30 and 60 degrees is turned into radians.
  // RandomPlanarDirection must use this single value as its angle, with 10 as the length.
  const float a = gw::randf(30, 60) * gw::kPi / 180;
  gw::srand(77);
  const D3DXVECTOR3 planar = RandomPlanarDirection(10, 30, 60);
  EXPECT_NEAR(planar.x, 10 * std::cos(a), 1e-4);
  EXPECT_NEAR(planar.y, 10 * std::sin(a), 1e-4);
  EXPECT_EQ(planar.z, 0.0f);
  // The next raw value after the planar draw is matched at the end against the second value of
  // seed 77. That proves the planar direction took exactly one draw.
  const int after = gw::rand();

  // Spatial: the planar draw over the full circle, then one about y.
  gw::srand(77);
  const float z = gw::randf(0, 360) * gw::kPi / 180;
  const float y = gw::randf(0, 360) * gw::kPi / 180;
  // afterTwo is the third value of seed 77. Matching it after RandomSpatialDirection proves that
  // two draws were taken, the z angle before the y angle.
  const int afterTwo = gw::rand();
  gw::srand(77);
  const D3DXVECTOR3 spatial = RandomSpatialDirection(5);
  EXPECT_NEAR(spatial.x, 5 * std::cos(z) * std::cos(y), 1e-4);
  EXPECT_NEAR(spatial.y, 5 * std::sin(z), 1e-4);
  EXPECT_NEAR(spatial.z, -5 * std::cos(z) * std::sin(y), 1e-4);  // row vectors: z = -x sin
  // The length stays 5 for any two angles, since cos²z(cos²y + sin²y) + sin²z = 1.
  EXPECT_NEAR(std::sqrt(spatial.x * spatial.x + spatial.y * spatial.y + spatial.z * spatial.z), 5.0f, 1e-4);
  EXPECT_EQ(gw::rand(), afterTwo);
  gw::srand(77);
  gw::rand();
  EXPECT_EQ(gw::rand(), after);
}

// ---- processes ----

TEST(ParticleProcesses, FadeAppliesItsTotalInPiecesWhateverTheSteps) {
  Particle p;
  PAgeConst age(100);
  // The fade takes alpha down by 1 over ages 0 to 4. The age process runs first, so the fade sees
  // the age after each step. Ages 1, 2 and 4 cover a quarter, a quarter and a half of the window:
  // -0.25, -0.25, -0.5.
  PFade fade(Particle::kAlpha, 0, 4, -1);
  const float expected[] = {-0.25f, -0.25f, -0.5f};
  const float steps[] = {1, 1, 2};
  for (int i = 0; i < 3; ++i) {
    const float before = p.Alpha();
    age.Apply(steps[i], p);
    fade.Apply(steps[i], p);
    EXPECT_FLOAT_EQ(p.Alpha() - before, expected[i]) << "step " << i;
  }
  // The pieces add up to the whole total and remaining counts down to 0, so alpha goes from 1 to
  // exactly 0.
  EXPECT_FLOAT_EQ(p.Alpha(), 0.0f);
  EXPECT_EQ(fade.remaining, 0.0f);

  // A window of no length applies everything on the first step; an early age nothing.
  Particle q;
  // Size starts at 1 here, and a 0..0 window adds all of the 2 at once, giving 3.
  PFade at(Particle::kSize, 0, 0, 2);
  at.Apply(0.01f, q);
  EXPECT_FLOAT_EQ(q.Size(), 3.0f);
  // q has no age process, so its age of 0 lies before the 5..6 window and the size stays 3.
  PFade later(Particle::kSize, 5, 6, 1);
  later.Apply(0.01f, q);
  EXPECT_FLOAT_EQ(q.Size(), 3.0f);
  // A bad index changes nothing and does not write outside the particle.
  PFade bad(42, 0, 0, 1);
  // Apply still answers true, so the particle is kept alive.
  EXPECT_TRUE(bad.Apply(1, q));
}

TEST(ParticleProcesses, SteadyKeysOnLifeWithStrictBounds) {
  Particle p;
  // Alpha is only touched while life lies strictly between 0.2 and 0.8. Both bounds and the values
  // outside them leave the 1 in place.
  PSteady steady(Particle::kAlpha, 0.2f, 0.8f, 2.0f);
  for (float life : {0.2f, 0.8f, 0.1f, 0.9f}) {
    p.Life() = life;
    p.Alpha() = 1;
    steady.Apply(0.5f, p);
    EXPECT_EQ(p.Alpha(), 1.0f) << life;
  }
  p.Life() = 0.5f;
  steady.Apply(0.5f, p);
  // Life 0.5 is inside the bounds, so the process acts and alpha reaches 2.
  EXPECT_FLOAT_EQ(p.Alpha(), 2.0f);
}

TEST(ParticleProcesses, AgeAndLifeLimits) {
  Particle p;
  PAgeConst age(2.0f);
  // Age limit 2 with steps of 0.5: ages 0.5, 1 and 1.5 live, and reaching 2 ends the particle.
  EXPECT_TRUE(age.Apply(0.5f, p));
  EXPECT_TRUE(age.Apply(0.5f, p));
  EXPECT_TRUE(age.Apply(0.5f, p));
  EXPECT_FALSE(age.Apply(0.5f, p));  // age 2.0 itself is death
  Particle q;
  // Life grows by 0.25 per unit of time. The particle lives at 0.25, 0.5 and 0.75, and reaching 1
  // ends it with life left at exactly 1.
  PLifeConst life(0.25f);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(life.Apply(1, q));
  EXPECT_FALSE(life.Apply(1, q));
  EXPECT_FLOAT_EQ(q.Life(), 1.0f);
}

TEST(ParticleProcesses, KineticAndSpin) {
  Particle p({10, 20, 0});
  PKinetic k({2, 0, 0}, {0, 4, 0});
  k.Apply(0.5f, p);
  // x moves by velocity times step: 10 + 2 * 0.5 = 11.
  EXPECT_FLOAT_EQ(p.position.x, 11.0f);
  // y starts from rest and gains half of a·dt²: 20 + 4 * 0.25 / 2 = 20.5. The stored velocity
  // grows by a·dt to 2.
  EXPECT_FLOAT_EQ(p.position.y, 20.5f);
  EXPECT_FLOAT_EQ(k.velocity.y, 2.0f);
  PSpin spin(3);
  spin.Apply(0.5f, p);
  // The angle grows by rate times step: 3 * 0.5.
  EXPECT_FLOAT_EQ(p.Angle(), 1.5f);
}

TEST(ParticleProcesses, TwinkleWritesOnlyBaseOrBrightValues) {
  gw::srand(5);
  Particle p;
  // Base size is 4. The checks below accept only 4 or a bright value from 4 to 6.
  PTwinkle twinkle(Particle::kSize, 4.0f);
  bool sawBright = false;
  for (int i = 0; i < 400; ++i) {
    const float before = p.Size();
    // timer and interval are read before Apply, so the test knows whether this step crosses the
    // interval.
    const float timer = twinkle.timer, interval = twinkle.interval;
    twinkle.Apply(0.05f, p);
    if (timer + 0.05f <= interval) {
      EXPECT_EQ(p.Size(), before) << "changed before its interval ran out";
      continue;
    }
    EXPECT_TRUE(p.Size() == 4.0f || (p.Size() >= 4.0f && p.Size() <= 6.0f)) << p.Size();
    if (p.Size() != 4.0f) {
      sawBright = true;
      // A bright value holds for a fixed 0.2 s, while a return to base waits a random 0.2 to 2.5
      // s.
      EXPECT_FLOAT_EQ(twinkle.interval, 0.2f);
    } else {
      EXPECT_GE(twinkle.interval, 0.2f);
      EXPECT_LE(twinkle.interval, 2.5f);
    }
    // Every switch resets the timer to 0; any overshoot past the interval is not kept.
    EXPECT_EQ(twinkle.timer, 0.0f);
  }
  // 400 steps of 0.05 s, 20 s in all with seed 5, must give at least one bright value.
  EXPECT_TRUE(sawBright);
}

TEST(ParticleProcesses, BrownianDrawsItsStartAndSteersHome) {
  WanderSettings w{0, 0, 100, 100, 1.0f, 2.0f, 0.5f};
  gw::srand(9);
  // The constructor draws in this order: the y velocity first, then x, each in -100..100, then a
  // change timer from 1 to 5 s.
  const float vy = gw::randf(-100, 100), vx = gw::randf(-100, 100);
  const float change = 1 + 4 * gw::rand() / 32767.0f;
  gw::srand(9);
  PBrownian b(&w);
  EXPECT_FLOAT_EQ(b.velocity.x, vx);
  EXPECT_FLOAT_EQ(b.velocity.y, vy);
  EXPECT_FLOAT_EQ(b.changeTimer, change);
  EXPECT_TRUE(b.inside);

  // Outside with no acceleration: steers at once towards the centre, target speed 100.
  Particle p({300, 50, 0});
  b.velocity = {0, 0, 0};
  b.Apply(0.0f, p);
  EXPECT_FALSE(b.inside);
  EXPECT_FLOAT_EQ(b.steerTimer, 0.5f);
  // Acceleration is the change of velocity over the steering time: (-100 - 0) / 0.5 = -200.
  EXPECT_FLOAT_EQ(b.acceleration.x, -100 / 0.5f);
  EXPECT_NEAR(b.acceleration.y, 0, 1e-4);
  // After the steering time the velocity is the target and stays.
  for (int i = 0; i < 5; ++i) b.Apply(0.1f, p);
  EXPECT_NEAR(b.velocity.x, -100, 1e-3);
  b.Apply(0.1f, p);
  // Past the steering time the acceleration no longer acts, so the velocity holds at -100.
  EXPECT_NEAR(b.velocity.x, -100, 1e-3);

  // Steps longer than the steering time still turn the wanderer, by the full change and
  // no further: it heads home and comes back inside.
  WanderSettings quick = w;
  quick.steerTime = 0.02f;
  PBrownian d(&quick);
  d.velocity = {100, 0, 0};
  // A change timer of 100 keeps random changes of course out of these steps.
  d.changeTimer = 100;
  Particle q({110, 50, 0});
  d.Apply(0.05f, q);
  // One step of 0.05 is longer than the 0.02 steering time, yet the velocity ends at -100 and goes
  // no further.
  EXPECT_NEAR(d.velocity.x, -100, 1e-3);
  // 0.02 s turning from +100 to -100 (no net way), then 0.03 s at -100.
  EXPECT_NEAR(q.position.x, 110 - 3, 1e-3);
  for (int i = 0; i < 10; ++i) d.Apply(0.05f, q);
  // Ten more steps of -5 each bring x from 107 below 100, and the wanderer counts as inside again.
  EXPECT_LT(q.position.x, 100);
  EXPECT_TRUE(d.inside);

  // A steering time of 0 turns at once instead of dividing by zero.
  WanderSettings instant = w;
  instant.steerTime = 0;
  PBrownian c(&instant);
  c.Steer({7, 8, 0});
  // With steerTime 0, Steer sets the velocity directly and leaves no acceleration.
  EXPECT_EQ(c.velocity.x, 7.0f);
  EXPECT_EQ(c.acceleration.x, 0.0f);
}

// ---- the update walk ----

// Records its calls; answers `answer`.
class Probe final : public PProcess {
 public:
  // Clones keep the same log_ pointer, so a copied particle's probes write into the same vector.
  Probe(std::vector<std::string>* log, std::string name, bool answer) : log_(log), name_(std::move(name)), answer_(answer) {}
  bool Apply(float, Particle&) override {
    log_->push_back(name_);
    return answer_;
  }
  std::unique_ptr<PProcess> CloneProcess() const override { return std::make_unique<Probe>(*this); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
  bool answer_;
};

TEST(ParticleList, EveryProcessRunsAndAnyFalseRemovesInPlace) {
  std::vector<std::string> log;
  ParticleList list(4);
  for (int i = 0; i < 4; ++i) {
    list[i].position.x = float(i);
    const std::string n = std::to_string(i);
    // Particle 1's first probe and particle 2's second probe answer false; all others answer true.
    list[i].Add<Probe>(&log, n + "a", i != 1);
    list[i].Add<Probe>(&log, n + "b", i != 2);
  }
  UpdateParticleList(list, 0.1f);
  // 1b and 2a still run after a false answer, so every process of every particle runs before any
  // removal.
  EXPECT_EQ(log, (std::vector<std::string>{"0a", "0b", "1a", "1b", "2a", "2b", "3a", "3b"}));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].position.x, 0.0f);
  // Survivors keep their order: particle 0, then particle 3.
  EXPECT_EQ(list[1].position.x, 3.0f);
}

TEST(ParticleList, CopyClonesTheProcesses) {
  Particle a({1, 2, 3});
  a.Add<PAgeConst>(2.0f);
  // The copy clones each process, so a and b count age separately.
  Particle b = a;
  b.RunProcesses(1.5f);
  // a is at age 1 < 2, while b is at 1.5 + 1 = 2.5.
  EXPECT_TRUE(a.RunProcesses(1.0f));  // its own age, not the copy's
  EXPECT_FALSE(b.RunProcesses(1.0f));
  EXPECT_EQ(b.position.z, 3.0f);
}

// ---- emission ----

TEST(ParticleEmission, FractionalCarryEmitsOnEveryFourthFrame) {
  GwTestFountain g;
  // 30 per second over 0.01 s frames gives 0.3 per frame, reaching 1.2 by frame 4.
  g.rate.Set(30);
  g.emitting.Load(1);
  g.emitters.emplace_back(D3DXVECTOR3{0, 0, 0});
  std::vector<size_t> counts;
  float t = 0;
  for (int frame = 1; frame <= 8; ++frame) {
    t += 0.01f;
    g.EmitAlongEmitters(t);
    counts.push_back(g.particles.size());
  }
  // One particle comes at frame 4 and the next only at frame 8. The 0.2 beyond the whole particle
  // is not kept; the count starts again from that frame's time.
  EXPECT_EQ(counts, (std::vector<size_t>{0, 0, 0, 1, 1, 1, 1, 2}));
}

TEST(ParticleEmission, ParticlesLieBetweenThePreviousAndTheCurrentPosition) {
  gw::srand(3);
  GwTestFountain g;
  g.rate.Set(3);
  g.emitting.Load(1);
  Particle& e = g.emitters.emplace_back(D3DXVECTOR3{0, 0, 0});
  // The emitter moved from 0, its previous position, to 4 during this second.
  e.position = {4, 0, 0};
  e.Alpha() = 0.5f;
  // Rate 3 over 1 s gives three particles, spread evenly at 1, 2 and 3 along the move.
  g.EmitAlongEmitters(1.0f);
  ASSERT_EQ(g.particles.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(g.particles[i].position.x, float(i + 1));
    // The previous position equals the position, so a new particle carries no movement between the
    // two.
    EXPECT_FLOAT_EQ(g.particles[i].previousPosition.x, float(i + 1));
    EXPECT_FLOAT_EQ(g.particles[i].Alpha(), 0.5f);
    // Each new particle gets age, fade and kinetic processes, in that order.
    ASSERT_EQ(g.particles[i].processes.size(), 3u);
    EXPECT_NE(dynamic_cast<PAgeConst*>(g.particles[i].processes[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<PFade*>(g.particles[i].processes[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<PKinetic*>(g.particles[i].processes[2].get()), nullptr);
  }
  // After emitting, the emitter's previous position moves up to its current 4.
  EXPECT_FLOAT_EQ(g.emitters[0].previousPosition.x, 4.0f);

  // Switched off: the count is taken (the time moves) but nothing is born.
  g.emitting.Load(0);
  g.EmitAlongEmitters(2.0f);
  EXPECT_EQ(g.particles.size(), 3u);
  EXPECT_EQ(g.rate.LastCountTime(), 2.0f);
}

TEST(ParticleEmission, HugeRatesStopAtTheListLimit) {
  GwTestFountain g;
  // 4e9 per second over 100 s is far beyond the list limit; even three emitters together stop at
  // kMaxParticles.
  g.rate.Set(4000000000u);
  g.emitting.Load(1);
  g.emitters.resize(3);
  g.EmitAlongEmitters(100.0f);
  EXPECT_EQ(g.particles.size(), DS_ParticleGenerator::kMaxParticles);
}

TEST(ParticleUpdate, StepIsCappedAndScaledAndParticlesDieOnTime) {
  GwTestFountain g;
  g.timeSpeed.Set(100);  // factor 2
  Particle& p = g.particles.emplace_back();
  p.Add<PAgeConst>(2.0f);
  ptest::ParticleScope scope;
  // The runtime object works on its own clone of the generator, reached through Generator().
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(g.CreateRuntimeObject());
  auto& clone = static_cast<GwTestFountain&>(obj->Generator());
  clone.emitting.Load(0);
  obj->Update(5.0f);  // from 0: capped at 0.2 s, times 2
  EXPECT_FLOAT_EQ(clone.Step(), 0.4f);
  ASSERT_EQ(clone.particles.size(), 1u);
  EXPECT_FLOAT_EQ(clone.particles[0].Age(), 0.4f);
  // Each further 0.2 s update ages the particle by 0.4. Four of them take age 0.4 to 2.0, where it
  // dies; t < 10 bounds the loop.
  for (float t = 5.2f; clone.particles.size() == 1 && t < 10; t += 0.2f) obj->Update(t);
  EXPECT_TRUE(clone.particles.empty());
  EXPECT_EQ(g.particles.size(), 1u);  // the description is untouched
}

// ---- colours and quads ----

TEST(ParticleQuads, ColourChannelsRoundAsTheEngineDoes) {
  // 0.998 * 255 = 254.49 gives 254. 1 and above give 255, while negatives and NaN give 0.
  EXPECT_EQ(gw::ChannelByte(0.998f), 254);
  EXPECT_EQ(gw::ChannelByte(1.0f), 255);
  EXPECT_EQ(gw::ChannelByte(1.7f), 255);
  EXPECT_EQ(gw::ChannelByte(-1.0f), 0);
  EXPECT_EQ(gw::ChannelByte(std::nanf("")), 0);
  // The two outer colour bytes trade places, so 0x332211 becomes 0x112233. Alpha 0.5 gives 127.5,
  // which rounds up to 0x80.
  EXPECT_EQ(gw::ParticleColor(0x00332211, 0.5f), 0x80112233u);
}

TEST(ParticleQuads, BuildersPlaceTheirCorners) {
  // Centre 10,20 with width 4 and height 6 spans x 8..12 and y 17..23. Bottom corners take the
  // larger y.
  const ParticleQuad c = gw::QuadCentred({10, 20, 0}, 4, 6);
  EXPECT_EQ(c.v[0].x, 8.0f);
  EXPECT_EQ(c.v[0].y, 23.0f);  // left-bottom
  EXPECT_EQ(c.v[1].y, 17.0f);  // left-top
  EXPECT_EQ(c.v[3].x, 12.0f);
  // Corners are white by default. Corner 2 is the right-bottom one, with texture 1,1.
  EXPECT_EQ(c.v[0].color, 0xFFFFFFFFu);
  EXPECT_EQ(c.v[2].u, 1.0f);
  EXPECT_EQ(c.v[2].v, 1.0f);
  // In corner form, 1,2 is the left-top corner, so x runs 1..4 and y runs 2..6.
  const ParticleQuad k = gw::QuadCorner({1, 2, 0}, 3, 4);
  EXPECT_EQ(k.v[1].x, 1.0f);
  EXPECT_EQ(k.v[0].y, 6.0f);
  EXPECT_EQ(k.v[3].x, 4.0f);
  // The segment runs from 0,0 to 10,0. Its start is 2 wide (±1) and its end 4 wide (±2), across
  // the segment's direction.
  const ParticleQuad s = gw::QuadSegment({0, 0, 0}, {10, 0, 0}, 10, 2, 4);
  EXPECT_FLOAT_EQ(s.v[0].y, 1.0f);
  EXPECT_FLOAT_EQ(s.v[1].y, -1.0f);
  EXPECT_FLOAT_EQ(s.v[2].y, 2.0f);
  EXPECT_FLOAT_EQ(s.v[3].x, 10.0f);
  const ParticleQuad flat = gw::QuadSegment({0, 0, 0}, {0, 0, 0}, 0, 2, 4);
  EXPECT_EQ(flat.v[0].x, 0.0f);  // no NaN from a zero length
  // Axes 2,0 and 0,4 about the origin put corner 0 half an axis back on x and half forward on y,
  // at -1,2.
  const ParticleQuad a = gw::QuadAxes({0, 0, 0}, {2, 0, 0}, {0, 4, 0}, 1);
  EXPECT_EQ(a.v[0].x, -1.0f);
  EXPECT_EQ(a.v[0].y, 2.0f);
}

TEST(ParticleQuads, MirroringSwapsTextureCoordinates) {
  ParticleQuad q = gw::QuadCentred({}, 1, 1);
  // Mirroring in x swaps u between the left and right corners and leaves v alone.
  gw::MirrorQuad(q, true, false);
  EXPECT_EQ(q.v[0].u, 1.0f);
  EXPECT_EQ(q.v[1].u, 1.0f);
  EXPECT_EQ(q.v[2].u, 0.0f);
  EXPECT_EQ(q.v[0].v, 1.0f);
  gw::MirrorQuad(q, false, true);
  // Both: every corner shows the texel of the opposite corner (turned by 180 degrees).
  const ParticleQuad plain = gw::QuadCentred({}, 1, 1);
  const int opposite[4] = {3, 2, 1, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(q.v[i].u, plain.v[opposite[i]].u) << i;
    EXPECT_EQ(q.v[i].v, plain.v[opposite[i]].v) << i;
  }
}

TEST(ParticleQuads, ParticleAndRotatedQuadsTakeSizeAlphaAndAngle) {
  ptest::ParticleScope scope;
  GwTestFountain g;
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(g.CreateRuntimeObject());
  // Two quads in layer 0; the layer must be locked before they are written.
  obj->ResizeLayer(0, 2);
  ASSERT_TRUE(obj->LockLayer(0));
  Particle p({50, 60, 0});
  p.Size() = 2;
  p.Alpha() = 0.5f;
  p.Angle() = gw::kPi / 2;
  ColorAlpha colour;
  colour.color.Load(0x000000FF);
  colour.opacity.Set(50);  // alpha byte 127
  // Plain quad: size 5 times the particle's size 2 gives 10 by 10 about 50,60. The angle is not
  // used.
  DS_TexParticleGenerator::ParticleQuad(*obj, colour, p, 0, 0, 5, 0.8f);
  // Rotated quad at index 1: 10 * 2 = 20 by 4 * 2 = 8, turned by the particle's quarter turn.
  DS_TexParticleGenerator::RotatedParticleQuad(*obj, colour, p, 1, 10, 4, 1);
  obj->UnlockLayer(0);
  const auto& rects = obj->Layer(0)->Rects();
  EXPECT_EQ(rects[0], (gw::PictureRect{45, 55, 10, 10}));
  // Turned by 90 degrees: 20 wide becomes 20 high.
  EXPECT_NEAR(rects[1].width, 8, 1e-4);
  EXPECT_NEAR(rects[1].height, 20, 1e-4);
  const auto* quads = reinterpret_cast<const ParticleQuad*>(obj->Layer(0)->Chunks()[0].mesh.vertices->Bytes().data());
  // Alpha is particle alpha times factor times the opacity byte: 0.5 * 0.8 * 127/255 * 255 ≈ 50.8,
  // stored as 51.
  EXPECT_EQ(quads[0].v[0].color, gw::ParticleColor(0xFF, 0.5f * 0.8f * 127 / 255.0f));
  EXPECT_EQ(quads[0].v[0].color >> 24, 51u);
}

// ---- layers ----

TEST(ParticleLayers, GrowOnlySplitAtTheIndexLimitAndReportBounds) {
  ptest::ParticleScope scope;
  GwTestFountain g;
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(g.CreateRuntimeObject());
  // A new runtime object starts with a single layer, index 0.
  ASSERT_EQ(obj->LayerCount(), 1u);
  EXPECT_FALSE(obj->LockLayer(3));  // no such layer

  obj->ResizeLayer(0, 10);
  const auto first = obj->Layer(0)->Chunks()[0].mesh.vertices;
  // Shrinking keeps the buffer and only lowers the count.
  obj->ResizeLayer(0, 4);  // smaller: same buffer, count 4
  EXPECT_EQ(obj->Layer(0)->Chunks()[0].mesh.vertices, first);
  EXPECT_EQ(obj->LayerQuadCount(0), 4u);

  // One more quad than 16-bit indices reach: a second mesh.
  const uint32_t n = gw::ParticleLayer::kChunkQuads + 1;
  obj->ResizeLayer(0, n);
  const auto& chunks = obj->Layer(0)->Chunks();
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].quadCount, gw::ParticleLayer::kChunkQuads);
  EXPECT_EQ(chunks[1].quadCount, 1u);
  const auto indices = chunks[1].mesh.indices->Bytes();
  const auto* idx = reinterpret_cast<const uint16_t*>(indices.data());
  // Indices in the second mesh start again at 0, two triangles per quad.
  EXPECT_EQ(std::vector<uint16_t>(idx, idx + 6), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
  ASSERT_TRUE(obj->LockLayer(0));
  obj->WriteQuad(gw::QuadCorner({1, 2, 0}, 3, 4), 0, 0);
  obj->WriteQuad(gw::QuadCorner({5, 6, 0}, 1, 1), 0, n - 1);
  obj->WriteQuad(gw::QuadCorner({5, 6, 0}, 1, 1), 0, n);  // past the count: ignored
  obj->UnlockLayer(0);
  std::vector<gw::PictureRect> bounds;
  // One rectangle per quad across both meshes, in quad order.
  EXPECT_FALSE(obj->CollectBounds(bounds));
  ASSERT_EQ(bounds.size(), n);
  EXPECT_EQ(bounds.front(), (gw::PictureRect{1, 2, 3, 4}));
  EXPECT_EQ(bounds.back(), (gw::PictureRect{5, 6, 1, 1}));
  const auto* last = reinterpret_cast<const ParticleQuad*>(chunks[1].mesh.vertices->Bytes().data());
  // Quad n - 1 is the first quad of the second mesh; its left-top corner sits at x 5.
  EXPECT_EQ(last->v[1].x, 5.0f);

  // Drawing issues one call per mesh.
  scope.device.ClearCalls();
  // Setting up the scene also records calls, so they are cleared again before Render.
  ptest::ParticleScene scene(scope.device, 64, 64, std::vector<uint32_t>(64 * 64, 0xFF808080u));
  scope.device.ClearCalls();
  obj->Render(scene.Background());
  const auto draws = scope.device.Draws();
  ASSERT_EQ(draws.size(), 2u);
  // Two triangles per quad in each draw.
  EXPECT_EQ(draws[0]->primitiveCount, gw::ParticleLayer::kChunkQuads * 2);
  EXPECT_EQ(draws[1]->primitiveCount, 2u);

  // Counts beyond the layer limit are clamped.
  obj->ResizeLayer(0, 10'000'000);
  EXPECT_EQ(obj->LayerQuadCount(0), DS_ParticlesObj::kMaxLayerQuads);
}

TEST(ParticleLayers, WithoutADeviceNothingLocks) {
  GwTestFountain g;
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(g.CreateRuntimeObject());
  obj->ResizeLayer(0, 3);
  // Without a device the count is still kept, but nothing can be locked.
  EXPECT_EQ(obj->LayerQuadCount(0), 3u);
  EXPECT_FALSE(obj->LockLayer(0));
  obj->Update(0.5f);  // the fill skips its writes
}

// ---- draw paths of the blend modes ----

struct ModeCase {
  // The blend mode under test.
  int mode;
  // The technique expected to be current after the frame.
  const char* compose;
  // Whether the mode needs the scene as a texture.
  bool readsScene;
};

TEST(ParticleBlendModes, DrawIntoTheTargetThenComposeByMode) {
  // Modes 1 and 2 read the scene, and 4 and -1 end on the same technique as 0.
  const ModeCase cases[] = {{0, "CommonTex", false},    {1, "Blend_ScreenTex", true}, {2, "Blend_ColorDodgeTex", true},
                            {3, "Blend_SumTex", false}, {4, "CommonTex", false},      {-1, "CommonTex", false}};
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    ptest::ParticleScope scope(64, 64);
    ptest::ParticleScene scene(scope.device, 64, 64, std::vector<uint32_t>(64 * 64, 0xFF808080u));
    GwTestFountain g;
    g.effectFile.Load({u"common_res.dll", 114});
    g.blendMode.Load(c.mode);
    g.position.Load({32, 32, 0});
    g.size.Set(10);
    g.rate.Set(50);
    g.emitting.Load(1);
    EXPECT_EQ(g.NeedsSceneTexture(), c.readsScene);
    auto obj = std::static_pointer_cast<DS_ParticlesObj>(g.CreateRuntimeObject());
    // The runtime object answers the same as its description.
    EXPECT_EQ(obj->NeedsSceneTexture(), c.readsScene);
    // Four updates of 0.1 s at rate 50 give particles to draw.
    for (float t = 0.1f; t < 0.5f; t += 0.1f) obj->Update(t);
    auto& gen = static_cast<GwTestFountain&>(obj->Generator());
    ASSERT_NE(gen.Effect(), nullptr);
    scope.device.ClearCalls();
    scene.Frame({obj.get()});
    ASSERT_NE(gen.RenderTarget(), nullptr);
    const auto target = gen.RenderTarget()->Current();
    EXPECT_EQ(target->Width(), 64u);
    // Particles into the target (cleared first), then one full-picture draw to the screen.
    bool cleared = false;
    int intoTarget = 0, composed = 0;
    for (const auto& call : scope.device.Calls()) {
      // A clear of the target to colour 0 counts as emptying it before the particles go in.
      if (call.kind == gw::gfx::RecordedCall::Kind::Clear && call.target == target) cleared = call.clearColor == 0;
      if (call.kind == gw::gfx::RecordedCall::Kind::DrawIndexed && call.target == target) ++intoTarget;
      // Only draws to another target made after particles went into the target count as the
      // composing draw.
      if (call.kind == gw::gfx::RecordedCall::Kind::Draw && call.target != target && intoTarget > 0) ++composed;
    }
    EXPECT_TRUE(cleared);
    EXPECT_EQ(intoTarget, 1);
    EXPECT_EQ(composed, 1);
    ASSERT_NE(gen.Effect()->CurrentTechnique(), nullptr);
    EXPECT_EQ(gen.Effect()->CurrentTechnique()->name, c.compose);
  }
}

TEST(ParticleBlendModes, WithoutAnEffectTheQuadsBlendOverTheScene) {
  ptest::ParticleScope scope(64, 64);
  ptest::ParticleScene scene(scope.device, 64, 64, std::vector<uint32_t>(64 * 64, 0xFF808080u));
  GwTestFountain g;
  // A 4x4 soft dot picture is the only texture, and no effect file is set.
  g.textures.emplace_back(ptest::AddPicture(scene.Store(), 4, 4, ptest::SoftDot(4)));
  g.rate.Set(50);
  g.emitting.Load(1);
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(g.CreateRuntimeObject());
  obj->Update(0.1f);
  obj->Update(0.2f);
  scope.device.ClearCalls();
  obj->Render(scene.Background());
  const auto draws = scope.device.Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_TRUE(draws[0]->state.blend.enable);
  // A null target means drawing straight to the screen, blending over the scene.
  EXPECT_EQ(draws[0]->target, nullptr);
  EXPECT_EQ(draws[0]->state.textures[0], static_cast<GwTestFountain&>(obj->Generator()).CurrentFrame(0));
  EXPECT_NE(draws[0]->state.textures[0], nullptr);
  // Two triangles for each quad of layer 0.
  EXPECT_EQ(draws[0]->primitiveCount, obj->LayerQuadCount(0) * 2);
}

TEST(ParticleGenerator, TextureInfoAndForwarding) {
  GwTestFountain g;
  // With no texture there is no image.
  EXPECT_EQ(g.GetTextureInfo().image, nullptr);
  g.textures.emplace_back(u"C:\\a.png", 3);
  g.textureMode = 2;
  const gw::ObjectTextureInfo info = g.GetTextureInfo();
  EXPECT_EQ(info.image, &g.textures[0]);
  EXPECT_EQ(info.mode, 2);
  // The factor is 1 here.
  EXPECT_EQ(info.factor, 1.0f);
  auto obj = g.CreateRuntimeObject();
  EXPECT_EQ(obj->GetKind(), DS_ABObj_Constructor::kKindDescription);
  // A hit test at 1,1 misses, and the object is visible.
  EXPECT_FALSE(obj->HitTest({1, 1}));
  EXPECT_TRUE(obj->IsVisible());
}

}  // namespace
