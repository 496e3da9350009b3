// Particles drawn on the headless GL device over a picture through the plain background:
// a fountain is visible and moves, draws nothing at intensity 0, replays the same frames
// from the same seed and others from another; every blend mode composes as it should; a
// single rectangle with both flips shows its texture turned by 180 degrees. Every frame is
// written to <build>/particles_render/<name>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/random.h"
#include "particles/ds_falling_stars.h"
#include "particles/ds_particles_obj.h"
#include "particles/ds_twinkling_stars.h"
#include "support/frames.h"
#include "support/render_device.h"
#include "particle_fixture.h"
#include "testing/particle_test_kinds.h"

namespace {

constexpr uint32_t kW = 128, kH = 96;

// A dusk-blue picture with a faint grid, dark enough for light particles to show.
std::vector<uint32_t> Picture() {
  std::vector<uint32_t> px(size_t{kW} * kH);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      uint32_t r = 20 + 40 * x / kW, g = 30 + 30 * y / kH, b = 90;
      if (x % 16 == 0 || y % 16 == 0) r = g = b = 60;
      px[size_t{y} * kW + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  return px;
}

int Diff(const gw::gfx::Pixels& a, const gw::gfx::Pixels& b, uint32_t x, uint32_t y) {
  int d = 0;
  for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a.At(x, y)[c] - b.At(x, y)[c]));
  return d;
}
int CountChanged(const gw::gfx::Pixels& a, const gw::gfx::Pixels& b, int by) {
  int n = 0;
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) n += Diff(a, b, x, y) > by ? 1 : 0;
  return n;
}
int MaxDiff(const gw::gfx::Pixels& a, const gw::gfx::Pixels& b) {
  int d = 0;
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) d = std::max(d, Diff(a, b, x, y));
  return d;
}
// Sum of R + G + B over the frame.
double Brightness(const gw::gfx::Pixels& p) {
  double s = 0;
  for (size_t i = 0; i < p.rgba.size(); i += 4) s += p.rgba[i] + p.rgba[i + 1] + p.rgba[i + 2];
  return s;
}

class ParticleRender : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = gw::test::HeadlessDevice(kW, kH);
    if (!device_) return;
    scene_ = std::make_unique<ptest::ParticleScene>(*device_, kW, kH, Picture());
    dot_ = ptest::AddPicture(scene_->Store(), 16, 16, ptest::SoftDot(16));
  }
  void TearDown() override { scene_.reset(); }
  // Tests return at once when SetUp could not make a device.
  bool HasDevice() const { return scene_ != nullptr; }

  ptest::GwTestFountain Fountain(int blendMode = -1) {
    ptest::GwTestFountain g;
    g.textures.emplace_back(dot_);
    g.position.Load({64, 48, 0});
    g.color.color.Load(0x0040A0FF);  // orange
    g.size.Set(12);
    g.speed.Set(40);
    g.rate.Set(40);
    g.lifetime.Set(3);
    g.emitting.Load(1);
    if (blendMode >= 0) {
      g.effectFile.Load({u"common_res.dll", 114});
      g.blendMode.Load(blendMode);
    }
    return g;
  }

  // The object played from show time 0 to `t` in steps of 0.05 s with `seed`.
  std::shared_ptr<DS_ABObj> Play(const DS_ABObj_Constructor& g, float t, uint32_t seed = 42) {
    gw::srand(seed);
    std::shared_ptr<DS_ABObj> obj = g.CreateRuntimeObject();
    for (float s = 0.05f; s <= t + 1e-4f; s += 0.05f) obj->UpdateFrame(s);
    return obj;
  }

  gw::gfx::Pixels Frame(const std::vector<DS_ABObj*>& objects, const std::string& name) {
    scene_->Frame(objects);
    return gw::test::ReadFrame(*device_, "particles_render", name);
  }

  std::unique_ptr<gw::gfx::Device> device_;
  std::unique_ptr<ptest::ParticleScene> scene_;
  ResourceKey dot_;
};

TEST_F(ParticleRender, AFountainShowsMovesAndReplaysItsSeed) {
  const gw::gfx::Pixels picture = Frame({}, "picture");
  const ptest::GwTestFountain g = Fountain();
  auto obj = Play(g, 1.0f);
  const gw::gfx::Pixels first = Frame({obj.get()}, "fountain_1s");
  EXPECT_GT(CountChanged(first, picture, 30), 300);
  // Orange near the spring, where the particles are densest.
  const uint8_t* centre = first.At(64, 48);
  EXPECT_GT(centre[0], 150);
  EXPECT_GT(centre[0], centre[2] + 60);
  // Far corners stay the picture.
  EXPECT_LE(Diff(first, picture, 2, 2), 2);

  for (float s = 1.05f; s <= 1.5f; s += 0.05f) obj->UpdateFrame(s);
  const gw::gfx::Pixels later = Frame({obj.get()}, "fountain_1_5s");
  EXPECT_GT(CountChanged(later, first, 30), 200);

  auto again = Play(g, 1.0f);
  EXPECT_EQ(MaxDiff(Frame({again.get()}, "fountain_1s_again"), first), 0);
  auto other = Play(g, 1.0f, 4242);
  EXPECT_GT(CountChanged(Frame({other.get()}, "fountain_1s_seed4242"), first, 30), 100);
}

TEST_F(ParticleRender, IntensityZeroDrawsNothing) {
  const gw::gfx::Pixels picture = Frame({}, "picture");
  for (int mode : {-1, 0, 3}) {
    SCOPED_TRACE(mode);
    ptest::GwTestFountain g = Fountain(mode);
    g.Timeline().mode.Load(2);  // envelopes, and none: intensity 0
    auto obj = Play(g, 1.0f);
    ASSERT_EQ(obj->Intensity(), 0.0f);
    ASSERT_FALSE(static_cast<DS_ParticlesObj&>(*obj).Generator().particles.empty());
    EXPECT_LE(MaxDiff(Frame({obj.get()}, "intensity0_mode" + std::to_string(mode)), picture), 1);
  }
}

TEST_F(ParticleRender, BlendModesComposeWithTheScene) {
  const gw::gfx::Pixels picture = Frame({}, "picture");
  auto plainObj = Play(Fountain(), 1.0f);
  const gw::gfx::Pixels plain = Frame({plainObj.get()}, "blend_plain");
  const char* names[] = {"normal", "screen", "dodge", "sum"};
  for (int mode = 0; mode <= 3; ++mode) {
    SCOPED_TRACE(names[mode]);
    auto obj = Play(Fountain(mode), 1.0f);
    const gw::gfx::Pixels p = Frame({obj.get()}, std::string("blend_") + names[mode]);
    EXPECT_GT(CountChanged(p, picture, 30), 300);
    EXPECT_LE(Diff(p, picture, 2, 2), 2);
    if (mode == 0) {
      // Through the target and back, the normal mode looks like the plain draw.
      EXPECT_LT(CountChanged(p, plain, 12), 40);
    } else {
      // Screen, dodge and sum only ever brighten the scene.
      int darker = 0;
      for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x)
          for (int c = 0; c < 3; ++c) darker += p.At(x, y)[c] + 3 < picture.At(x, y)[c] ? 1 : 0;
      EXPECT_EQ(darker, 0);
      EXPECT_GT(Brightness(p), Brightness(picture) * 1.05);
    }
  }
}

TEST_F(ParticleRender, BothFlipsTurnTheRectangleByHalfATurn) {
  // Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
  std::vector<uint32_t> quads(16 * 16);
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x)
      quads[y * 16 + x] = y < 8 ? (x < 8 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 8 ? 0xFF0000FFu : 0xFFFFFFFFu);
  const ResourceKey texture = ptest::AddPicture(scene_->Store(), 16, 16, quads);
  auto colourAt = [](const gw::gfx::Pixels& p, uint32_t x, uint32_t y) {
    const uint8_t* c = p.At(x, y);
    return uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
  };
  for (int flips : {0, 3}) {
    ptest::GwTestRect g;
    g.textures.emplace_back(texture);
    g.rect.corner[0].Load({32, 16, 0});
    g.rect.corner[1].Load({32, 80, 0});
    g.rect.corner[2].Load({96, 16, 0});
    g.rect.corner[3].Load({96, 80, 0});
    g.flipHorizontal.Load(flips & 1);
    g.flipVertical.Load(flips >> 1);
    auto obj = g.CreateRuntimeObject();
    obj->UpdateFrame(0.1f);
    const gw::gfx::Pixels p = Frame({obj.get()}, flips ? "rect_both_flips" : "rect_plain");
    const uint32_t topLeft = colourAt(p, 40, 24), bottomRight = colourAt(p, 88, 72), topRight = colourAt(p, 88, 24);
    if (flips == 0) {
      EXPECT_EQ(topLeft, 0xFF0000u);
      EXPECT_EQ(topRight, 0x00FF00u);
      EXPECT_EQ(bottomRight, 0xFFFFFFu);
    } else {
      EXPECT_EQ(topLeft, 0xFFFFFFu);
      EXPECT_EQ(topRight, 0x0000FFu);
      EXPECT_EQ(bottomRight, 0xFF0000u);
    }
  }
}

TEST_F(ParticleRender, TwinklingStarsShineAndFlicker) {
  const gw::gfx::Pixels picture = Frame({}, "picture");
  DS_TwinklingStars stars;
  stars.textures.emplace_back(dot_);
  stars.spotSize.Load(14);
  stars.twinkleClock.Set(100);  // twice real time
  gw::srand(21);
  for (int i = 0; i < 12; ++i) {
    Particle& spot = stars.spots.emplace_back(D3DXVECTOR3{12.0f + 10 * i, 20.0f + 50 * (i % 2), 0});
    spot.Alpha() = 1.0f;
  }
  auto obj = Play(stars, 0.5f, 21);
  const gw::gfx::Pixels first = Frame({obj.get()}, "twinkling_0_5s");
  EXPECT_GT(CountChanged(first, picture, 40), 12 * 40);
  // A spot's centre is white.
  EXPECT_GT(first.At(12, 20)[0], 200);
  EXPECT_GT(first.At(12, 20)[2], 200);
  bool flickered = false;
  for (float t = 0.55f; t <= 3.0f && !flickered; t += 0.05f) {
    obj->UpdateFrame(t);
    flickered = CountChanged(Frame({obj.get()}, "twinkling_later"), first, 30) > 10;
  }
  EXPECT_TRUE(flickered);
}

TEST_F(ParticleRender, FallingStarsGlideWithTrailsAndGlow) {
  const gw::gfx::Pixels picture = Frame({}, "picture");
  DS_FallingStars stars;
  for (int i = 0; i < 4; ++i) stars.textures.emplace_back(dot_);
  stars.effectFile.Load({u"common_res.dll", 114});
  stars.color.color.Load(0x00FFFFFF);
  stars.color2.color.Load(0x00FFC080);  // a blue glow
  stars.color2.opacity.Set(40);
  stars.starSpeed.Set(5);     // 40 pixels per second
  stars.starRate.Set(150);    // 3 per second
  stars.starDirection.Load(330);  // the run-time copy takes its vectors
  stars.starSize.Load(10);
  stars.glowFactor.Set(50);   // glows three times as large
  stars.holdTime.Set(150);
  stars.fadeInTime.Set(20);
  stars.fadeOutTime.Set(50);
  stars.lifetime.Set(60);     // trail particles live 0.6 s
  stars.rate.Set(20);         // 40 per second
  stars.size.Set(50);         // half a star
  stars.speed.Set(5);
  stars.emitting.Load(1);
  stars.region.corner[0].Load({10, 30, 0});
  stars.region.corner[3].Load({90, 80, 0});
  auto obj = Play(stars, 2.0f, 5);
  const auto& live = static_cast<DS_ParticlesObj&>(*obj).Generator();
  ASSERT_FALSE(live.emitters.empty());
  ASSERT_FALSE(live.particles.empty());
  const gw::gfx::Pixels first = Frame({obj.get()}, "falling_stars_2s");
  EXPECT_GT(CountChanged(first, picture, 30), 150);
  int darker = 0;
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x)
      for (int c = 0; c < 3; ++c) darker += first.At(x, y)[c] + 3 < picture.At(x, y)[c] ? 1 : 0;
  EXPECT_EQ(darker, 0);  // light only
  for (float s = 2.05f; s <= 2.5f; s += 0.05f) obj->UpdateFrame(s);
  EXPECT_GT(CountChanged(Frame({obj.get()}, "falling_stars_2_5s"), first, 30), 100);
}

}  // namespace
