// The area-effect kinds drawn on the headless GL device over a picture with a grid, each
// with its mask painted over the left part of the picture: what lies outside the mask
// stays as the picture, what lies inside changes over time, and a kind that scales by its
// timeline's intensity leaves the picture alone at intensity 0; a mask never painted shows
// nothing of the effect. Every case runs with the effect drawn over the picture ("Main")
// and re-drawing the scene ("MainFX"). Frames are written to <build>/areafx_render/ to be
// looked at.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "area_fx_fixture.h"
#include "areafx/ds_background_copy.h"
#include "areafx/ds_bend_fx.h"
#include "areafx/ds_expand_fx.h"
#include "areafx/ds_fire_fx.h"
#include "areafx/ds_pattern_brush.h"
#include "areafx/ds_perspective_fx.h"
#include "areafx/ds_radial_wave_fx.h"
#include "areafx/ds_rotation_fx.h"
#include "support/frames.h"
#include "support/render_device.h"

namespace {

using areafxtest::AreaScene;

constexpr uint32_t kW = 320, kH = 180;
// The mask covers x < kMaskRight; probes stay clear of its edge.
constexpr uint32_t kMaskRight = 160;

void SetRegion(DS_FX_Constructor& d, float x0, float y0, float x1, float y1) {
  d.region.corner[0].Load({x0, y0, 0});
  d.region.corner[1].Load({x0, y1, 0});
  d.region.corner[2].Load({x1, y0, 0});
  d.region.corner[3].Load({x1, y1, 0});
}

struct KindCase {
  const char* name;
  std::function<std::unique_ptr<DS_FX_Constructor>(AreaScene&)> make;
  bool animated = true;     // the inside changes between the two times
  bool byIntensity = true;  // intensity 0 leaves the picture as it is
};

std::vector<KindCase> Cases() {
  std::vector<KindCase> cases;
  cases.push_back({"expand", [](AreaScene&) {
                     auto d = std::make_unique<DS_ExpandFX>();
                     d->center.Load({80, 90, 0});
                     d->outAmount.Set(60, nullptr);
                     return d;
                   }});
  cases.push_back({"radial_wave", [](AreaScene&) {
                     auto d = std::make_unique<DS_RadialWaveFX>();
                     d->center.Load({80, 90, 0});
                     d->amplitude.Set(12, nullptr);
                     d->wavelength.Set(40, nullptr);
                     d->ringScale.Set(50, nullptr);  // round rings
                     d->outward.Load(1);
                     return d;
                   }});
  cases.push_back({"rotation", [](AreaScene&) {
                     auto d = std::make_unique<DS_RotationFX>();
                     d->effectFile.Load({u"common_res.dll", 110});
                     d->center.Load({80, 90, 0});
                     d->speed.Set(100, nullptr);  // half a radian per second
                     d->squash.Set(700, nullptr);
                     d->axisAngle.Load(30);
                     d->Timeline().fadeStyle.Load(1);
                     return d;
                   }});
  cases.push_back({"bend", [](AreaScene&) {
                     auto d = std::make_unique<DS_BendFX>();
                     d->effectFile.Load({u"common_res.dll", 111});
                     d->center.Load({80, 175, 0});
                     d->speed.Set(100, nullptr);
                     d->bendA.Set(60, nullptr);
                     d->bendB.Set(60, nullptr);
                     d->bendStrength.Set(50, nullptr);
                     SetRegion(*d, 0, 0, kW, kH);
                     return d;
                   }});
  cases.push_back({"perspective", [](AreaScene&) {
                     auto d = std::make_unique<DS_PerspectiveFX>();
                     d->effectFile.Load({u"common_res.dll", 112});
                     d->center.Load({80, 90, 0});
                     d->lineDirection.Load(90);  // the playback copy derives its vectors
                     d->speed.Set(60, nullptr);
                     d->depth.Set(500, nullptr);
                     d->swing.Set(1, nullptr);
                     d->swingStyle.Load(2);
                     SetRegion(*d, 0, 0, kW, kH);
                     return d;
                   }});
  cases.push_back({"fire", [](AreaScene&) {
                     auto d = std::make_unique<DS_FireFX>();
                     d->brightness.Set(40, nullptr);
                     SetRegion(*d, 0, 60, kW, kH);
                     return d;
                   }});
  cases.push_back({"pattern", [](AreaScene& scene) {
                     // Two frames of diagonal stripes in two colours, 0.3 s each.
                     std::vector<ResourceLink> links;
                     for (uint32_t colour : {0xC0FF4020u, 0xC02060FFu}) {
                       std::vector<uint32_t> texels(16 * 8);
                       for (uint32_t y = 0; y < 8; ++y)
                         for (uint32_t x = 0; x < 16; ++x) texels[y * 16 + x] = (x + y) % 8 < 3 ? colour : 0x00000000u;
                       const ResourceKey key = scene.Pictures().Add(16, 8, texels);
                       links.push_back(*(*scene.Store().Links(key))[0]);
                     }
                     auto d = std::make_unique<DS_PatternBrush>();
                     const float durations[] = {0.3f, 0.3f};
                     d->pattern.Load(scene.Store().ImageLinkFromLinks(links, durations).Key());
                     d->patternAngle.Load(20);
                     return d;
                   }});
  cases.push_back({"background_copy",
                   [](AreaScene&) {
                     auto d = std::make_unique<DS_BackgroundCopy>();
                     d->copyRect.centerX.Load(0);
                     d->copyRect.centerY.Load(0);
                     d->shiftDown.Load(1);  // the picture upside down: a reflection
                     return d;
                   },
                   false, false});
  return cases;
}

class AreaKindsRender : public ::testing::TestWithParam<KindCase> {
 protected:
  void SetUp() override {
    device_ = gw::test::HeadlessDevice(kW, kH);
    if (!device_) return;
    scene_ = std::make_unique<AreaScene>(*device_, kW, kH);
  }
  void TearDown() override {
    scene_.reset();
    device_.reset();
  }

  gw::gfx::Pixels Shot(const std::vector<DS_ABObj*>& objects, const std::string& name) {
    scene_->Frame(objects);
    return gw::test::ReadFrame(*device_, "areafx_render", name);
  }

  std::unique_ptr<gw::gfx::Device> device_;
  std::unique_ptr<AreaScene> scene_;
};

// Largest channel difference over the pixels of [x0, x1) × [0, kH), and the mean.
struct Difference {
  int largest = 0;
  double mean = 0;
};
Difference Compare(const gw::gfx::Pixels& a, const gw::gfx::Pixels& b, uint32_t x0, uint32_t x1) {
  Difference d;
  uint64_t sum = 0, n = 0;
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = x0; x < x1; ++x)
      for (int c = 0; c < 3; ++c) {
        const int diff = std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c]));
        d.largest = std::max(d.largest, diff);
        sum += static_cast<uint64_t>(diff);
        ++n;
      }
  d.mean = n ? double(sum) / double(n) : 0;
  return d;
}

TEST_P(AreaKindsRender, ConfinedToTheMaskChangingInsideAndFadingWithIntensity) {
  const KindCase& k = GetParam();
  const gw::gfx::Pixels picture = Shot({}, "picture");
  for (int readsScene : {0, 1}) {
    SCOPED_TRACE(readsScene ? "MainFX" : "Main");
    const std::string base = std::string(k.name) + (readsScene ? "_fx" : "");
    std::unique_ptr<DS_FX_Constructor> d = k.make(*scene_);
    d->readsScene.Load(readsScene);
    auto object = scene_->Brush(*d, 0, 0, kMaskRight, kH);
    ASSERT_TRUE(AreaScene::BrushOf(*object).CanDraw()) << k.name;

    AreaScene::RunTo(*object, 0, 1.0f);
    const gw::gfx::Pixels early = Shot({object.get()}, base + "_1s");
    AreaScene::RunTo(*object, 1.0f, 2.4f);
    const gw::gfx::Pixels late = Shot({object.get()}, base + "_2s");

    // Outside the mask (clear of its soft edge): the picture, unchanged.
    EXPECT_LE(Compare(early, picture, kMaskRight + 8, kW).largest, 2) << k.name;
    EXPECT_LE(Compare(late, picture, kMaskRight + 8, kW).largest, 2) << k.name;
    // Inside: the effect shows, and moves.
    EXPECT_GT(Compare(late, picture, 0, kMaskRight - 8).mean, 2.0) << k.name;
    if (k.animated) {
      EXPECT_GT(Compare(early, late, 0, kMaskRight - 8).mean, 1.0) << k.name;
    }

    if (k.byIntensity) {
      // Envelopes without one at the loop time: intensity 0.
      object->Description().Timeline().mode.Load(2);
      AreaScene::RunTo(*object, 2.4f, 3.0f);
      const gw::gfx::Pixels faded = Shot({object.get()}, base + "_intensity0");
      EXPECT_LE(Compare(faded, picture, 0, kW).largest, 3) << k.name;
    }
  }
  // A mask that was never painted (the show has no image for its GUID): the store's blank
  // surface confines the effect to nothing.
  std::unique_ptr<DS_FX_Constructor> unpainted = k.make(*scene_);
  auto blank = scene_->Brush(*unpainted);
  AreaScene::RunTo(*blank, 0, 1.0f);
  EXPECT_LE(Compare(Shot({blank.get()}, std::string(k.name) + "_unpainted"), picture, 0, kW).largest, 2) << k.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, AreaKindsRender, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

}  // namespace
