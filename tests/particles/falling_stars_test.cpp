// Falling stars: the block, the scales it gives the inherited settings, star birth by its
// doubled random count, a star's processes, the trail, the four layers and the glow pass.
#include <gtest/gtest.h>

#include <vector>

#include "base/random.h"
#include "particles/ds_falling_stars.h"
#include "particles/ds_particles_obj.h"
#include "particles/particle_processes.h"
#include "particles/particle_render_target.h"
#include "platform/effect/effect.h"
#include "particle_fixture.h"

namespace {

std::vector<uint8_t> Block(uint32_t rate, uint32_t fadeIn = 50) {
  ptest::Bytes b;
  // speed 10 (80 px/s), rate, direction 0 (to the right), size 12, glow 25 (2.0),
  // hold 100 (1 s), fade-in, fade-out 50 (0.5 s)
  b.Str(u"DS_FallingStars").U32(1).U32(10).U32(rate).U32(0).U32(12).U32(25).U32(100).U32(fadeIn).U32(50);
  for (float v : {10.f, 10.f, 0.f, 10.f, 50.f, 0.f, 60.f, 10.f, 0.f, 60.f, 50.f, 0.f}) b.F(v);
  ptest::Bytes::Tex tex;
  tex.blendMode = 0;
  tex.generator.emitters = {1, 1, 0};
  tex.generator.lifetime = 50;  // 0.5 s
  tex.generator.rate = 20;      // 40 per second
  tex.generator.size = 50;      // 0.5
  return b.TexBlock(tex).Get();
}

TEST(FallingStars, BlockAndScales) {
  const std::vector<uint8_t> bytes = Block(50);
  size_t left = 1;
  auto stars = ptest::ReadKind<DS_FallingStars>(bytes, &left);
  EXPECT_EQ(left, 0u);
  EXPECT_FLOAT_EQ(stars->starSpeed.Scaled(), 80.0f);
  EXPECT_FLOAT_EQ(stars->starRate.Scaled(), 1.0f);
  EXPECT_EQ(stars->starSize.Value(), 12u);
  EXPECT_FLOAT_EQ(stars->glowFactor.Scaled(), 2.0f);
  EXPECT_FLOAT_EQ(stars->holdTime.Scaled(), 1.0f);
  EXPECT_FLOAT_EQ(stars->fadeInTime.Scaled(), 0.5f);
  EXPECT_FLOAT_EQ(stars->lifetime.Scaled(), 0.5f);
  EXPECT_FLOAT_EQ(stars->rate.Scaled(), 40.0f);
  EXPECT_FLOAT_EQ(stars->size.Scaled(), 0.5f);
  EXPECT_EQ(stars->region.corner[3].Value(), (D3DXVECTOR3{60, 50, 0}));
  EXPECT_EQ(stars->emitters.size(), 1u);
  EXPECT_EQ(ptest::WriteKind(*stars), bytes);
  // The composition reads the scene whatever the blend mode.
  stars->blendMode.Load(0);
  EXPECT_TRUE(stars->NeedsSceneTexture());
}

TEST(FallingStars, BirthCountsAreDoubledAndRandom) {
  auto stars = ptest::ReadKind<DS_FallingStars>(Block(50));
  stars->emitters.clear();
  gw::srand(8);
  stars->BirthStars(0.5f);  // d = 0: one draw, no star
  EXPECT_TRUE(stars->emitters.empty());
  const uint32_t state = gw::RandState();
  const int expected = gw::rand() % 3;
  gw::srand(state);
  stars->BirthStars(1.0f);  // d = 2: 0, 1 or 2 stars
  EXPECT_EQ(stars->emitters.size(), size_t(expected));
  EXPECT_EQ(stars->starRate.LastCountTime(), 1.0f);

  auto none = ptest::ReadKind<DS_FallingStars>(Block(0));
  none->emitters.clear();
  for (int i = 1; i <= 50; ++i) none->BirthStars(i * 0.5f);
  EXPECT_TRUE(none->emitters.empty());
}

TEST(FallingStars, AStarFadesInGlidesTurnsAndFadesOut) {
  auto stars = ptest::ReadKind<DS_FallingStars>(Block(50));
  stars->emitters.clear();
  gw::srand(30);
  const float y = gw::randf(10, 50), x = gw::randf(10, 60);
  const float angle = 2 * gw::kPi * gw::rand() / 32767.0f;
  const bool negative = gw::rand() % 2 != 0;
  gw::srand(30);
  stars->AddStar();
  ASSERT_EQ(stars->emitters.size(), 1u);
  Particle& s = stars->emitters[0];
  EXPECT_FLOAT_EQ(s.position.x, x);
  EXPECT_FLOAT_EQ(s.position.y, y);
  EXPECT_FLOAT_EQ(s.Angle(), angle);
  EXPECT_EQ(s.Alpha(), 0.0f);
  ASSERT_EQ(s.processes.size(), 5u);
  EXPECT_FLOAT_EQ(static_cast<PAgeConst&>(*s.processes[0]).maxAge, 2.0f);
  EXPECT_FLOAT_EQ(static_cast<PKinetic&>(*s.processes[1]).velocity.x, 80.0f);
  EXPECT_FLOAT_EQ(static_cast<PSpin&>(*s.processes[3]).angularSpeed, negative ? -0.16f : 0.16f);
  // Fade in over 0.5 s, hold 1 s, fade out over 0.5 s, then gone.
  std::vector<float> alpha;
  ParticleList list{s};
  for (int i = 0; i < 5; ++i) {
    UpdateParticleList(list, 0.5f);
    alpha.push_back(list.empty() ? -1 : list[0].Alpha());
  }
  EXPECT_FLOAT_EQ(alpha[0], 1.0f);
  EXPECT_FLOAT_EQ(alpha[1], 1.0f);
  EXPECT_FLOAT_EQ(alpha[2], 1.0f);
  EXPECT_EQ(alpha[3], -1);  // age 2.0: the fade-out completes as the star dies

  // With no fade-in the star is fully visible on its first step.
  auto sudden = ptest::ReadKind<DS_FallingStars>(Block(50, 0));
  sudden->AddStar();
  Particle& t = sudden->emitters.back();
  t.RunProcesses(0.01f);
  EXPECT_FLOAT_EQ(t.Alpha(), 1.0f);
}

TEST(FallingStars, TrailsFourLayersAndTheGlowPass) {
  ptest::ParticleScope scope(64, 64);
  ptest::ParticleScene scene(scope.device, 64, 64, std::vector<uint32_t>(64 * 64, 0xFF202040u));
  auto description = ptest::ReadKind<DS_FallingStars>(Block(500));  // 10 per second
  gw::srand(2);
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
  auto& stars = static_cast<DS_FallingStars&>(obj->Generator());
  EXPECT_TRUE(stars.emitters.empty());  // the read star is dropped
  ASSERT_EQ(obj->LayerCount(), 4u);
  for (float t = 0.05f; t <= 1.0f; t += 0.05f) obj->UpdateFrame(t);
  ASSERT_FALSE(stars.emitters.empty());
  ASSERT_FALSE(stars.particles.empty());
  EXPECT_EQ(obj->LayerQuadCount(0), stars.emitters.size());
  EXPECT_EQ(obj->LayerQuadCount(2), stars.emitters.size());
  EXPECT_EQ(obj->LayerQuadCount(1), stars.particles.size());
  EXPECT_EQ(obj->LayerQuadCount(3), stars.particles.size());
  // Glow quads are glowFactor times the size of what they surround.
  EXPECT_FLOAT_EQ(obj->Layer(2)->Rects()[0].width, 24.0f);
  EXPECT_FLOAT_EQ(obj->Layer(3)->Rects()[0].width, 2 * 0.5f * 12 * stars.particles[0].Size());

  scope.device.ClearCalls();
  scene.Frame({obj.get()});
  ASSERT_NE(stars.RenderTarget(), nullptr);
  const auto glow = stars.RenderTarget()->Current();
  const auto first = stars.RenderTarget()->Other();
  std::vector<std::string> pattern;
  for (const auto& call : scope.device.Calls()) {
    if (call.kind != gw::gfx::RecordedCall::Kind::DrawIndexed) continue;
    pattern.push_back(call.target == first ? "first" : call.target == glow ? "glow" : "other");
  }
  EXPECT_EQ(pattern, (std::vector<std::string>{"first", "first", "glow", "glow"}));
  ASSERT_NE(stars.Effect(), nullptr);
  EXPECT_EQ(stars.Effect()->CurrentTechnique()->name, "Main");
  EXPECT_EQ(stars.Effect()->Texture("Texture2"), glow);
  EXPECT_EQ(stars.Effect()->Texture("Texture3"), first);
}

}  // namespace
