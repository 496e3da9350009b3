// Fireworks, smoke, plants and radial rays drawn on the headless GL device over a dark
// picture, with the built-in pictures and effects they are shown with: each is visible,
// moves, fades with its object's intensity and replays its seed; a firework leaves the
// objects drawn before it on the screen. A gallery draws each at 1920 x 1080. Every frame
// is written to <build>/particle_effects_render/<name>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "base/random.h"
#include "particles/ds_firework_simple.h"
#include "particles/ds_particles_obj.h"
#include "particles/ds_plant.h"
#include "particles/ds_radial_rays.h"
#include "particles/ds_smoke.h"
#include "support/frames.h"
#include "support/render_device.h"
#include "particle_fixture.h"
#include "testing/particle_test_kinds.h"

namespace {

constexpr char kFolder[] = "particle_effects_render";
const ResourceKey kSpark{u"common_res.dll", 190};
const ResourceKey kPuff{u"common_res.dll", 191};
const ResourceKey kRay{u"common_res.dll", 192};
const ResourceKey kPlantPicture{u"common_res.dll", 193};

// A night-blue picture darkening upwards, with a darker ground band at the bottom.
std::vector<uint32_t> Night(uint32_t w, uint32_t h) {
  std::vector<uint32_t> px(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t r = 10 + 20 * y / h, g = 14 + 26 * y / h, b = 40 + 40 * y / h;
      if (y > h * 7 / 8) r = 12, g = 16, b = 14;
      px[size_t{y} * w + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  return px;
}

struct Measure {
  const gw::gfx::Pixels& a;
  const gw::gfx::Pixels& b;
  int Diff(uint32_t x, uint32_t y) const {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a.At(x, y)[c] - b.At(x, y)[c]));
    return d;
  }
  int Changed(int by) const {
    int n = 0;
    for (uint32_t y = 0; y < a.height; ++y)
      for (uint32_t x = 0; x < a.width; ++x) n += Diff(x, y) > by ? 1 : 0;
    return n;
  }
  int Most() const {
    int d = 0;
    for (uint32_t y = 0; y < a.height; ++y)
      for (uint32_t x = 0; x < a.width; ++x) d = std::max(d, Diff(x, y));
    return d;
  }
  // Sum of the differences over the frame.
  double Total() const {
    double s = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
      for (int c = 0; c < 3; ++c) s += std::abs(a.rgba[i + c] - b.rgba[i + c]);
    return s;
  }
  // Channels of `a` darker than in `b`.
  int Darker() const {
    int n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
      for (int c = 0; c < 3; ++c) n += a.rgba[i + c] + 3 < b.rgba[i + c] ? 1 : 0;
    return n;
  }
  // Mean x of the pixels that changed by more than `by`.
  double MeanX(int by) const {
    double s = 0;
    int n = 0;
    for (uint32_t y = 0; y < a.height; ++y)
      for (uint32_t x = 0; x < a.width; ++x)
        if (Diff(x, y) > by) s += x, ++n;
    return n > 0 ? s / n : -1;
  }
};

// The kinds as a show would set them up, for a picture of w x h.
DS_FireworkSimple Firework(uint32_t w, uint32_t h, float scale) {
  DS_FireworkSimple f;
  f.textures.emplace_back(kSpark);
  f.effectFile.Load({u"common_res.dll", 114});
  f.color.color.Load(0x0060D0FF);   // golden sparks
  f.color2.color.Load(0x002040FF);  // an orange glow
  f.color2.opacity.Set(30);
  f.position.Load({w * 0.5f, h * 0.4f, 0});
  f.shellCount.Load(12);
  f.sparkSize.Load(static_cast<unsigned>(7 * scale));
  f.shellSpeed.Set(static_cast<unsigned>(40 * scale));  // 160 x scale pixels per second
  f.glowFactor.Set(75);  // glows four times as large
  f.lifetime.Set(90);    // sparks live 0.9 s
  f.rate.Set(20);        // 41 per second along each shell
  f.size.Set(5);         // sparks grow by half
  f.speed.Set(static_cast<unsigned>(15 * scale));
  f.emitting.Load(1);
  return f;
}

DS_Smoke Smoke(uint32_t w, uint32_t h, float scale, unsigned wind = 50) {
  DS_Smoke s;
  s.textures.emplace_back(kPuff);
  s.color.color.Load(0x00B8B8C0);
  s.color.opacity.Set(35);
  s.position.Load({w * 0.3f, h * 0.85f, 0});
  const bool small = scale < 1;
  s.originLife.Set(small ? 25 : 100);  // 1 or 4 s of the origin clock
  s.originRate.Load(small ? 15 : 6);
  s.originExtra.Load(small ? 30 : 80);
  s.originDirection.Load(90);
  s.originDirection.spread.Load(8);
  s.originClock.Set(small ? 10 : 24);  // the puffs rise 20 or 48 pixels per second
  s.wind.Set(wind);
  return s;
}

DS_Plant Plant(uint32_t w, uint32_t h) {
  DS_Plant p;
  p.textures.emplace_back(kPlantPicture);
  p.effectFile.Load({u"common_res.dll", 194});
  const float left = w * 0.62f, right = w * 0.62f + h * 0.35f, top = h * 0.25f, bottom = h * 0.95f;
  p.rect.corner[0].Load({left, top, 0});
  p.rect.corner[1].Load({left, bottom, 0});
  p.rect.corner[2].Load({right, top, 0});
  p.rect.corner[3].Load({right, bottom, 0});
  p.swayClock.Set(50);
  p.frequency.Set(4);    // 0.4 sways a second
  p.wMagnitude.Set(40);  // the top moves 0.08 of the width
  p.bMagnitude.Set(8);
  return p;
}

DS_RadialRays Rays(uint32_t w, uint32_t h, int random = 1, unsigned seed = 5) {
  DS_RadialRays r;
  r.textures.emplace_back(kRay);
  r.effectFile.Load({u"common_res.dll", 114});
  r.blendMode.Load(DS_TexParticleGenerator::kBlendScreen);
  r.color.color.Load(0x0090E0FF);
  r.color.opacity.Set(40);
  r.position.Load({w * 0.5f, h * 0.3f, 0});
  r.rayLength.Load(static_cast<unsigned>(h * 0.45f));
  r.rayWidth.Load(static_cast<unsigned>(h * 0.06f));
  r.rayCount.Load(14);
  r.randomRays.Load(random);
  r.seed.Load(seed);
  r.variation.Set(55);
  r.turnSpeed.Set(1);  // one radian per second
  r.fadeMin.Set(100);  // faded out entirely at intensity 0
  return r;
}

class EffectsRender : public ::testing::Test {
 protected:
  static constexpr uint32_t kW = 240, kH = 160;
  void SetUp() override {
    device_ = gw::test::HeadlessDevice(kW, kH);
    if (!device_) return;
    scene_ = std::make_unique<ptest::ParticleScene>(*device_, kW, kH, Night(kW, kH));
  }
  void TearDown() override { scene_.reset(); }

  // The object played from show time 0 to `t` in steps of 0.05 s with `seed`.
  std::shared_ptr<DS_ABObj> Play(const DS_ABObj_Constructor& d, float t, uint32_t seed = 42) {
    gw::srand(seed);
    std::shared_ptr<DS_ABObj> obj = d.CreateRuntimeObject();
    for (float s = 0.05f; s <= t + 1e-4f; s += 0.05f) obj->UpdateFrame(s);
    return obj;
  }
  gw::gfx::Pixels Frame(const std::vector<DS_ABObj*>& objects, const std::string& name) {
    scene_->Frame(objects);
    return gw::test::ReadFrame(*device_, kFolder, name);
  }

  std::unique_ptr<gw::gfx::Device> device_;
  std::unique_ptr<ptest::ParticleScene> scene_;
};

// One table for what every kind must do: visible after `at`, different `later`, the same
// frame from the same seed, and nothing at intensity 0.
struct KindCase {
  const char* name;
  std::function<std::unique_ptr<DS_ABObj_Constructor>()> make;
  float at, later;
  int minChanged;
  bool lightOnly;    // draws light only (never darkens the picture)
  bool seedMatters;  // another seed of the shared generator gives another frame
  // Gives the kind another seed of its own, when it has one.
  std::function<void(DS_ABObj_Constructor&)> reseed;
};

TEST_F(EffectsRender, EveryKindShowsMovesReplaysAndFades) {
  if (!scene_) return;
  const gw::gfx::Pixels picture = Frame({}, "picture");
  const KindCase cases[] = {
      {"firework", [] { return std::make_unique<DS_FireworkSimple>(Firework(kW, kH, 0.5f)); }, 1.0f, 1.3f, 300, true,
       true, nullptr},
      {"smoke", [] { return std::make_unique<DS_Smoke>(Smoke(kW, kH, 0.5f)); }, 3.0f, 3.5f, 300, false, true, nullptr},
      {"plant", [] { return std::make_unique<DS_Plant>(Plant(kW, kH)); }, 0.5f, 1.7f, 800, false, false, nullptr},
      {"rays", [] { return std::make_unique<DS_RadialRays>(Rays(kW, kH)); }, 0.5f, 2.5f, 800, true, false,
       [](DS_ABObj_Constructor& d) { static_cast<DS_RadialRays&>(d).seed.Load(6); }},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    auto d = c.make();
    auto obj = Play(*d, c.at);
    const gw::gfx::Pixels first = Frame({obj.get()}, name + "_first");
    EXPECT_GT((Measure{first, picture}.Changed(12)), c.minChanged);
    if (c.lightOnly) {
      EXPECT_EQ((Measure{first, picture}.Darker()), 0);
    }
    for (float s = c.at + 0.05f; s <= c.later + 1e-4f; s += 0.05f) obj->UpdateFrame(s);
    EXPECT_GT((Measure{Frame({obj.get()}, name + "_later"), first}.Changed(12)), c.minChanged / 4);
    auto again = Play(*d, c.at);
    EXPECT_EQ((Measure{Frame({again.get()}, name + "_again"), first}.Most()), 0);
    if (c.seedMatters) {
      auto other = Play(*d, c.at, 4242);
      EXPECT_GT((Measure{Frame({other.get()}, name + "_seed4242"), first}.Changed(12)), c.minChanged / 10);
    } else {
      // The shared generator's seed does not matter; the kind's own seed, where it has one.
      auto same = Play(*d, c.at, 4242);
      EXPECT_EQ((Measure{Frame({same.get()}, name + "_seed4242"), first}.Most()), 0);
      if (c.reseed) {
        c.reseed(*d);
        auto other = Play(*d, c.at);
        EXPECT_GT((Measure{Frame({other.get()}, name + "_ownseed"), first}.Changed(12)), c.minChanged / 10);
      }
    }
    d->Timeline().mode.Load(2);  // envelopes, and none: intensity 0
    if (name == "rays") d->Timeline().fadeStyle.Load(1);
    auto faded = Play(*d, c.at);
    ASSERT_EQ(faded->Intensity(), 0.0f);
    EXPECT_LE((Measure{Frame({faded.get()}, name + "_intensity0"), picture}.Most()), 1);
  }
}

TEST_F(EffectsRender, HalfIntensityDrawsLess) {
  if (!scene_) return;
  const gw::gfx::Pixels picture = Frame({}, "picture");
  // Mode 1 fades in over 0.5 s from the first frame (0.05 s): at 0.3 s the intensity is 0.5.
  auto compare = [&](DS_ABObj_Constructor& d, const std::string& name) {
    auto full = Play(d, 0.3f);
    const double whole = Measure{Frame({full.get()}, name + "_full"), picture}.Total();
    d.Timeline().mode.Load(1);
    auto half = Play(d, 0.3f);
    ASSERT_NEAR(half->Intensity(), 0.5f, 0.01f);
    const double part = Measure{Frame({half.get()}, name + "_half"), picture}.Total();
    EXPECT_GT(part, whole * 0.1);
    EXPECT_LT(part, whole * 0.8);
  };
  DS_Plant plant = Plant(kW, kH);
  compare(plant, "plant");
  DS_RadialRays rays = Rays(kW, kH);
  rays.Timeline().fadeStyle.Load(1);
  compare(rays, "rays");
  DS_RadialRays shorter = Rays(kW, kH);  // fade style 0: shorter, narrower rays
  compare(shorter, "rays_style0");
}

TEST_F(EffectsRender, SmokeDriftsWithTheWind) {
  if (!scene_) return;
  const gw::gfx::Pixels picture = Frame({}, "picture");
  double still = 0;
  for (unsigned wind : {50u, 100u}) {
    auto obj = Play(Smoke(kW, kH, 0.5f, wind), 4.0f);
    const double x = Measure{Frame({obj.get()}, "smoke_wind" + std::to_string(wind)), picture}.MeanX(8);
    ASSERT_GT(x, 0);
    if (wind == 50) {
      still = x;
      EXPECT_NEAR(x, kW * 0.3, 12);  // straight up from the chimney
    } else {
      EXPECT_GT(x, still + 8);  // blown to the right
    }
  }
}

TEST_F(EffectsRender, AFireworkKeepsWhatWasDrawnBeforeIt) {
  if (!scene_) return;
  // A white square drawn first (the last of the list), the firework over it.
  std::vector<uint32_t> white(16 * 16, 0xFFFFFFFFu);
  ptest::GwTestRect square;
  square.textures.emplace_back(ptest::AddPicture(scene_->Store(), 16, 16, white));
  square.rect.corner[0].Load({10, 10, 0});
  square.rect.corner[1].Load({10, 40, 0});
  square.rect.corner[2].Load({40, 10, 0});
  square.rect.corner[3].Load({40, 40, 0});
  auto squareObj = square.CreateRuntimeObject();
  squareObj->UpdateFrame(0.05f);
  auto fw = Play(Firework(kW, kH, 0.5f), 1.0f);
  const gw::gfx::Pixels p = Frame({fw.get(), squareObj.get()}, "firework_over_square");
  EXPECT_TRUE(gw::test::PixelIs(p, 25, 25, 0xFFFFFFFFu, 6));
}

// Each kind at 1920 x 1080, to be looked at.
TEST(EffectsGallery, At1080p) {
  constexpr uint32_t w = 1920, h = 1080;
  auto device = gw::test::HeadlessDevice(w, h);
  if (!device) return;
  ptest::ParticleScene scene(*device, w, h, Night(w, h));
  const gw::gfx::Pixels picture = [&] {
    scene.Frame({});
    return gw::test::ReadFrame(*device, kFolder, "gallery_picture");
  }();
  auto show = [&](const DS_ABObj_Constructor& d, float t, const std::string& name) {
    gw::srand(7);
    auto obj = d.CreateRuntimeObject();
    for (float s = 0.05f; s <= t + 1e-4f; s += 0.05f) obj->UpdateFrame(s);
    scene.Frame({obj.get()});
    const gw::gfx::Pixels p = gw::test::ReadFrame(*device, kFolder, name);
    EXPECT_GT((Measure{p, picture}.Changed(12)), 5000) << name;
  };
  show(Firework(w, h, 2.0f), 1.2f, "gallery_firework");
  show(Smoke(w, h, 2.0f, 53), 8.0f, "gallery_smoke");
  show(Plant(w, h), 1.0f, "gallery_plant");
  show(Plant(w, h), 2.2f, "gallery_plant_swayed");
  show(Rays(w, h), 1.0f, "gallery_rays");
}

}  // namespace
