// The sky kinds drawn on the headless GL device over a night picture through the plain
// background, with the built-in pictures they are made for: flashing sparkles, an image
// on painted spots, a waving aurora and a lightning bolt. Each shows, moves (or flashes),
// is scaled by its timeline's intensity and replays its seed. Every frame is written to
// <build>/particles_render/<name>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/random.h"
#include "particles/ds_aurora.h"
#include "particles/ds_bling.h"
#include "particles/ds_custom_air_brush.h"
#include "particles/ds_lightning_gn.h"
#include "particles/ds_particles_obj.h"
#include "support/frames.h"
#include "support/render_device.h"
#include "particle_fixture.h"

namespace {

constexpr uint32_t kW = 128, kH = 96;

// A night sky: dark blue, a little lighter towards the bottom.
std::vector<uint32_t> NightPicture() {
  std::vector<uint32_t> px(size_t{kW} * kH);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      const uint32_t r = 8 + 10 * y / kH, g = 12 + 14 * y / kH, b = 40 + 20 * y / kH;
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
// Light added over the picture: the sum over the frame of what each channel gained.
double Added(const gw::gfx::Pixels& p, const gw::gfx::Pixels& picture) {
  double s = 0;
  for (size_t i = 0; i < p.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c) s += std::max(0, p.rgba[i + c] - picture.rgba[i + c]);
  return s;
}
// Pixels darker than the picture by more than a rounding step.
int Darker(const gw::gfx::Pixels& p, const gw::gfx::Pixels& picture) {
  int n = 0;
  for (size_t i = 0; i < p.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c) n += p.rgba[i + c] + 3 < picture.rgba[i + c] ? 1 : 0;
  return n;
}

DS_ImageFileLink Pack(int64_t number) { return DS_ImageFileLink(u"common_res.dll", number); }

class SkyRender : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = gw::test::HeadlessDevice(kW, kH);
    if (!device_) return;
    scene_ = std::make_unique<ptest::ParticleScene>(*device_, kW, kH, NightPicture());
    picture_ = Frame({}, "sky_picture");
  }
  void TearDown() override { scene_.reset(); }
  bool HasDevice() const { return scene_ != nullptr; }

  // The object played from show time 0 to `t` in steps of 0.05 s after srand(seed).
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
  // A timeline that fades in over 2 s: at t = 1 s the intensity is about 0.5.
  static void SlowFadeIn(DS_ABObj_Constructor& g) {
    g.Timeline().mode.Load(1);
    g.Timeline().fadeIn.Set(200);
    g.Timeline().visibleDuration.minimum.Load(1000);
    g.Timeline().visibleDuration.maximum.Load(1000);
  }
  // The light a kind adds at full strength and half way through a slow fade-in.
  void ExpectScaledByIntensity(DS_ABObj_Constructor& g, float t, const std::string& name) {
    auto full = Play(g, t);
    const double strong = Added(Frame({full.get()}, name + "_full"), picture_);
    SlowFadeIn(g);
    auto half = Play(g, t);
    ASSERT_GT(half->Intensity(), 0.3f);
    ASSERT_LT(half->Intensity(), 0.7f);
    const double weak = Added(Frame({half.get()}, name + "_half"), picture_);
    EXPECT_GT(weak, strong * 0.15);
    EXPECT_LT(weak, strong * 0.8);
    g.Timeline().mode.Load(0);
  }

  std::unique_ptr<gw::gfx::Device> device_;
  std::unique_ptr<ptest::ParticleScene> scene_;
  gw::gfx::Pixels picture_;
};

DS_Bling Bling() {
  DS_Bling g;
  g.textures = {Pack(230), Pack(231)};
  g.effectFile.Load({u"common_res.dll", 114});
  g.blendMode.Load(3);  // light added to the scene
  g.color.color.Load(0x00FFFFFF);
  g.color2.color.Load(0x00FFD0A0);  // a pale blue halo
  g.color2.opacity.Set(30);
  g.spotSize.Load(24);
  g.growTime.Set(30);
  g.shrinkTime.Set(50);
  g.spinClock.Set(10);
  g.minimumSize.Set(10);
  for (int i = 0; i < 6; ++i) {
    Particle& spot = g.spots.emplace_back(D3DXVECTOR3{16.0f + 19 * i, 24.0f + 44 * (i % 2), 0});
    spot.property[9] = 0.3f * i;
  }
  return g;
}

TEST_F(SkyRender, BlingFlashesAtItsSpots) {
  if (!HasDevice()) GTEST_SKIP();
  DS_Bling g = Bling();
  auto obj = Play(g, 1.0f);
  const gw::gfx::Pixels first = Frame({obj.get()}, "bling_1s");
  EXPECT_GT(CountChanged(first, picture_, 20), 6 * 10);
  EXPECT_EQ(Darker(first, picture_), 0);  // summed light only
  // Away from every spot the picture stays.
  EXPECT_LE(Diff(first, picture_, 64, 48), 2);
  obj->UpdateFrame(1.25f);
  obj->UpdateFrame(1.5f);
  EXPECT_GT(CountChanged(Frame({obj.get()}, "bling_1_5s"), first, 20), 20);
  // Seeds: the same one replays the frame, another starts the flashes elsewhere.
  auto again = Play(g, 1.0f);
  EXPECT_EQ(MaxDiff(Frame({again.get()}, "bling_1s_again"), first), 0);
  auto other = Play(g, 1.0f, 4242);
  EXPECT_GT(CountChanged(Frame({other.get()}, "bling_1s_seed4242"), first, 20), 10);
  ExpectScaledByIntensity(g, 1.0f, "bling");
}

TEST_F(SkyRender, CustomImagesPlayOnTheSpots) {
  if (!HasDevice()) GTEST_SKIP();
  // Two frames: a red and a green square, 0.25 s each, twice as high as wide.
  std::vector<ResourceLink> frames(2);
  for (int i = 0; i < 2; ++i) {
    frames[i].path = u"C:\\sky\\frame" + std::u16string(1, char16_t(u'0' + i)) + u".png";
    frames[i].payload = ptest::Png(8, 16, std::vector<uint32_t>(8 * 16, i == 0 ? 0xFFFF2020u : 0xFF20FF20u));
  }
  const std::vector<float> durations(2, 0.25f);
  DS_CustomAirBrush g;
  g.image = scene_->Store().ImageLinkFromLinks(frames, durations);
  g.spotSize.Load(10);
  for (int i = 0; i < 4; ++i) g.spots.emplace_back(D3DXVECTOR3{20.0f + 28 * i, 48, 0});
  auto obj = Play(g, 0.1f);
  const gw::gfx::Pixels red = Frame({obj.get()}, "custom_red");
  EXPECT_GT(red.At(20, 48)[0], 200);
  EXPECT_LT(red.At(20, 48)[1], 60);
  EXPECT_GT(red.At(20, 55)[0], 200);  // 20 high
  EXPECT_LE(Diff(red, picture_, 20, 62), 2);
  obj->UpdateFrame(0.2f);
  obj->UpdateFrame(0.35f);
  const gw::gfx::Pixels green = Frame({obj.get()}, "custom_green");
  EXPECT_GT(green.At(48, 48)[1], 200);
  EXPECT_LT(green.At(48, 48)[0], 60);
  // Half way into a slow fade-in the image is half drawn over the picture.
  SlowFadeIn(g);
  auto half = Play(g, 1.0f);
  const gw::gfx::Pixels faded = Frame({half.get()}, "custom_half");
  // (whichever frame it shows now: red or green)
  const int c = std::max(faded.At(20, 48)[0], faded.At(20, 48)[1]);
  EXPECT_GT(c, std::max(picture_.At(20, 48)[0], picture_.At(20, 48)[1]) + 40);
  EXPECT_LT(c, 200);
}

DS_Aurora Aurora() {
  DS_Aurora g;
  g.textures = {Pack(232)};
  g.effectFile.Load({u"common_res.dll", 114});
  g.blendMode.Load(1);  // screened over the sky
  g.color.color.Load(0x00FFFFFF);
  g.spotSize.Load(12);
  g.heightFactor.Set(54);
  g.amplitude1.Set(35);
  g.amplitude2.Set(60);
  g.amplitude3.Set(6);
  g.waveClock1.Set(150);
  g.waveClock2.Set(200);
  g.waveClock3.Set(120);
  g.period1.Set(12);
  g.period2.Set(9);
  g.period3.Set(20);
  g.angle.Set(0);
  // A stroke across the sky, one spot every 5 pixels, the phase its distance along it.
  for (int i = 0; i < 22; ++i) {
    const float x = 10.0f + 5 * i;
    Particle& spot = g.spots.emplace_back(D3DXVECTOR3{x, 40.0f + 8 * std::sin(x / 20), 0});
    spot.Life() = 5.0f * i;
    spot.Alpha() = 0.8f;
  }
  return g;
}

TEST_F(SkyRender, AnAuroraWaves) {
  if (!HasDevice()) GTEST_SKIP();
  DS_Aurora g = Aurora();
  auto obj = Play(g, 1.0f);
  const gw::gfx::Pixels first = Frame({obj.get()}, "aurora_1s");
  EXPECT_GT(CountChanged(first, picture_, 20), 800);
  EXPECT_EQ(Darker(first, picture_), 0);
  // Green light along the stroke; the corners keep the sky.
  const uint8_t* mid = first.At(64, 52);
  EXPECT_GT(mid[1], picture_.At(64, 52)[1] + 30);
  EXPECT_GT(mid[1], mid[0]);
  EXPECT_LE(Diff(first, picture_, 2, 2), 2);
  EXPECT_LE(Diff(first, picture_, 125, 93), 2);
  for (float t = 1.05f; t <= 1.6f; t += 0.05f) obj->UpdateFrame(t);
  EXPECT_GT(CountChanged(Frame({obj.get()}, "aurora_1_6s"), first, 12), 200);
  auto again = Play(g, 1.0f);
  EXPECT_EQ(MaxDiff(Frame({again.get()}, "aurora_1s_again"), first), 0);
  ExpectScaledByIntensity(g, 1.0f, "aurora");
}

DS_LightningGN Lightning(uint32_t seed) {
  DS_LightningGN g;
  g.textures = {Pack(233)};
  g.effectFile.Load({u"common_res.dll", 114});
  g.color.color.Load(0x00FF9060);  // a blue glow
  g.color.opacity.Set(20);
  g.color2.color.Load(0x00FFFFFF);
  g.startPoint.Load({40, 4, 0});
  g.endPoint.Load({84, 92, 0});
  g.glowWidth.Load(18);
  g.boltWidth.Load(4);
  g.levels.Load(5);
  g.jitter.Set(40);
  g.seed.Load(seed);
  g.branchLength.Set(40);
  g.branchAngle.Set(30);
  g.tipWidth.Set(70);
  g.branches1.Load(3);
  g.branches2.Load(3);
  g.branches3.Load(2);
  return g;
}

// The brightest pixel near the line from (40, 4) to (84, 92) at height y.
int BrightestNearLine(const gw::gfx::Pixels& p, uint32_t y) {
  const int x0 = static_cast<int>(40 + 44.0f * (y - 4) / 88);
  int best = 0;
  for (int x = std::max(0, x0 - 24); x < std::min(int(kW), x0 + 24); ++x) best = std::max(best, int(p.At(x, y)[2]));
  return best;
}

TEST_F(SkyRender, ALightningBoltStrikes) {
  if (!HasDevice()) GTEST_SKIP();
  DS_LightningGN g = Lightning(3);
  auto obj = Play(g, 0.5f);
  const gw::gfx::Pixels bolt = Frame({obj.get()}, "lightning");
  EXPECT_EQ(Darker(bolt, picture_), 0);
  // A white core near the line, all along its upper part.
  for (uint32_t y : {10u, 30u, 50u}) EXPECT_GT(BrightestNearLine(bolt, y), 220) << y;
  EXPECT_GT(CountChanged(bolt, picture_, 20), 400);
  EXPECT_LE(Diff(bolt, picture_, 2, 93), 2);
  // The same settings give the same bolt; another seed another one.
  auto again = Play(g, 0.5f, 999);
  EXPECT_EQ(MaxDiff(Frame({again.get()}, "lightning_again"), bolt), 0);
  DS_LightningGN other = Lightning(4);
  auto otherObj = Play(other, 0.5f);
  EXPECT_GT(CountChanged(Frame({otherObj.get()}, "lightning_seed4"), bolt, 40), 150);

  // The glow pass keeps what was drawn before the bolt: sparkles drawn first stay where
  // the bolt does not reach.
  DS_Bling sparkles = Bling();
  auto below = Play(sparkles, 1.0f);
  const gw::gfx::Pixels alone = Frame({below.get()}, "lightning_under_bling");
  auto both = Play(g, 0.5f);
  const gw::gfx::Pixels over = Frame({both.get(), below.get()}, "lightning_over_bling");
  int kept = 0, shown = 0;
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      if (Diff(alone, picture_, x, y) <= 20 || Diff(bolt, picture_, x, y) > 1) continue;
      ++shown;
      kept += Diff(over, alone, x, y) <= 8 ? 1 : 0;
    }
  EXPECT_GT(shown, 10);
  EXPECT_EQ(kept, shown);

  // Fading in, the bolt lights up from its start: early on the upper part shines and the
  // lower part not yet.
  SlowFadeIn(g);
  auto early = Play(g, 0.6f);
  const gw::gfx::Pixels lit = Frame({early.get()}, "lightning_fade_in");
  EXPECT_GT(BrightestNearLine(lit, 12), 150);
  EXPECT_LT(BrightestNearLine(lit, 70), BrightestNearLine(bolt, 70) - 60);
  // Fading out, the whole bolt dims.
  g.Timeline().fadeIn.Set(10);
  g.Timeline().fadeOut.Set(200);
  g.Timeline().visibleDuration.minimum.Load(30);
  g.Timeline().visibleDuration.maximum.Load(30);
  auto late = Play(g, 1.4f);
  ASSERT_EQ(late->Intensity() < 0.8f, true);
  const double dim = Added(Frame({late.get()}, "lightning_fade_out"), picture_);
  EXPECT_LT(dim, Added(bolt, picture_) * 0.75);
  EXPECT_GT(dim, 0);
}

}  // namespace
