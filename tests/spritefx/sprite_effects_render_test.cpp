// The sprite effects drawn on the headless GL device over a picture with their built-in
// pictures: each shows over the picture, moves or changes between two times, fades with its
// timeline as the kind does (lightning not at all, grass and flowers only in the fade
// cycle), and draws the same frame for the same random seed. Frames are written to
// <build>/sprite_effects_render/ to be looked at.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/random.h"
#include "spritefx/ds_discharge_constructor.h"
#include "spritefx/ds_flower_constructor.h"
#include "spritefx/ds_fog_constructor.h"
#include "spritefx/ds_ghost_constructor.h"
#include "spritefx/ds_god_ray_constructor.h"
#include "spritefx/ds_grass_constructor.h"
#include "spritefx/ds_lighting_constructor.h"
#include "spritefx/ds_sparkle_constructor.h"
#include "sprites/sprite_scene.h"
#include "support/frames.h"
#include "support/render_device.h"

namespace {

using spritetest::SpriteScene;

constexpr uint32_t kW = 320, kH = 180;

// How a kind's sprites follow the timeline's intensity.
enum class Fade { kEnvelopes, kCycleOnly, kNever };

struct KindCase {
  const char* name;
  std::function<std::unique_ptr<DS_BaseSpriteProp>()> make;
  Fade fade = Fade::kEnvelopes;
  bool seeded = true;  // placement depends on the random seed
};

ResourceKey Pack(int64_t number) { return {u"common_res.dll", number}; }

std::vector<KindCase> Cases() {
  std::vector<KindCase> cases;
  cases.push_back({"god_rays", [] {
                     auto d = std::make_unique<DS_GodRayConstructor>();
                     d->image.Load(Pack(171));
                     d->spriteCount.Set(5);
                     d->spriteSize.Set(40);
                     d->additive.Set(1);
                     d->color.Set(0x9EE6FF);
                     d->clockSpeed.Set(500);  // ten times faster, to see them drift
                     return d;
                   }});
  cases.push_back({"sparkles", [] {
                     auto d = std::make_unique<DS_SparkleConstructor>();
                     d->image.Load(Pack(172));
                     d->spriteCount.Set(30);
                     d->spriteSize.Set(24);
                     d->additive.Set(1);
                     d->phaseRate = 2.0f;
                     d->rangeTop = 0.5f;
                     return d;
                   }});
  cases.push_back({"ghosts", [] {
                     auto d = std::make_unique<DS_GhostConstructor>();
                     d->image.Load(Pack(173));
                     d->spriteCount.Set(4);
                     d->spriteSize.Set(60);
                     return d;
                   }});
  cases.push_back({"fog", [] {
                     auto d = std::make_unique<DS_FogConstructor>();
                     d->image.Load(Pack(174));
                     d->spriteCount.Set(10);
                     d->spriteSize.Set(160);
                     d->phaseRate = 0.5f;
                     d->rangeTop = 0.4f;
                     return d;
                   }});
  cases.push_back({"lightning",
                   [] {
                     auto d = std::make_unique<DS_LightingConstructor>();
                     d->image.Load(Pack(175));
                     d->spriteCount.Set(4);
                     d->spriteSize.Set(150);
                     d->additive.Set(1);
                     d->color.Set(0xFFE0D0);
                     d->Timeline().hiddenDuration.minimum.Load(0);  // short waits between flashes
                     d->Timeline().hiddenDuration.maximum.Load(10);
                     return d;
                   },
                   Fade::kNever});
  cases.push_back({"grass",
                   [] {
                     auto d = std::make_unique<DS_GrassConstructor>();
                     d->image.Load(Pack(176));
                     d->spriteCount.Set(24);
                     d->spriteSize.Set(70);
                     d->sizeMin = 0.7f;
                     d->sway = 12;
                     d->clockSpeed.Set(150);
                     return d;
                   },
                   Fade::kCycleOnly});
  cases.push_back({"flower",
                   [] {
                     auto d = std::make_unique<DS_FlowerConstructor>();
                     d->image.Load(Pack(177));
                     d->objectRect.centerX.Load(160);
                     d->objectRect.centerY.Load(110);
                     d->spriteSize.Set(120);
                     d->sway = 8;
                     d->animationSpeed.Set(300);
                     return d;
                   },
                   Fade::kCycleOnly, false});
  cases.push_back({"discharge", [] {
                     auto d = std::make_unique<DS_DischargeConstructor>();
                     d->image.Load(Pack(178));
                     d->objectRect.centerX.Load(160);
                     d->objectRect.centerY.Load(90);
                     d->spriteSize.Set(240);
                     d->sheet = true;
                     d->frameCount = 8;
                     d->frameRate = 12;
                     d->additive.Set(1);
                     return d;
                   }});
  return cases;
}

class SpriteEffectsRender : public ::testing::TestWithParam<KindCase> {
 protected:
  void SetUp() override {
    device_ = gw::test::HeadlessDevice(kW, kH);
    if (!device_) return;
    scene_ = std::make_unique<SpriteScene>(*device_, kW, kH);
  }
  void TearDown() override {
    scene_.reset();
    device_.reset();
  }

  gw::gfx::Pixels Shot(const std::vector<DS_ABObj*>& objects, const std::string& name) {
    scene_->Frame(objects);
    return gw::test::ReadFrame(*device_, "sprite_effects_render", std::string(GetParam().name) + "_" + name);
  }

  // The object of the case made with `seed` and run to `t` seconds.
  std::shared_ptr<DS_ABObj> Run(uint32_t seed, float t) {
    gw::srand(seed);
    std::unique_ptr<DS_BaseSpriteProp> d = GetParam().make();
    std::shared_ptr<DS_ABObj> object = d->CreateRuntimeObject();
    object->Restart();
    SpriteScene::RunTo(*object, 0, t);
    return object;
  }

  std::unique_ptr<gw::gfx::Device> device_;
  std::unique_ptr<SpriteScene> scene_;
};

// Pixels whose largest channel difference exceeds `tolerance`.
int Changed(const gw::gfx::Pixels& a, const gw::gfx::Pixels& b, int tolerance = 6) {
  int n = 0;
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])) > tolerance) {
          ++n;
          break;
        }
  return n;
}

TEST_P(SpriteEffectsRender, VisibleMovingFadingAndSeeded) {
  if (!device_) return;
  const KindCase& k = GetParam();
  const gw::gfx::Pixels picture = Shot({}, "picture");

  auto object = Run(7, 1.0f);
  const gw::gfx::Pixels early = Shot({object.get()}, "1s");
  EXPECT_GT(Changed(early, picture), 300) << "the sprites show over the picture";
  SpriteScene::RunTo(*object, 1.0f, 1.5f);
  const gw::gfx::Pixels late = Shot({object.get()}, "1.5s");
  EXPECT_GT(Changed(late, picture), 300);
  EXPECT_GT(Changed(early, late), 60) << "moving or changing between two times";

  // The same seed draws the same frame; another seed places the sprites elsewhere.
  auto again = Run(7, 1.0f);
  EXPECT_EQ(Changed(Shot({again.get()}, "1s_again"), early, 0), 0);
  if (k.seeded) {
    auto other = Run(8, 1.0f);
    EXPECT_GT(Changed(Shot({other.get()}, "1s_seed8"), early), 60);
  }

  DS_TimeLineControl& timeline = object->Description().Timeline();
  if (k.fade == Fade::kCycleOnly) {
    // The fade cycle just restarted is invisible: nothing shows; half-way into a fade-in of
    // 1 s the sprites show, fainter.
    timeline.mode.Load(1);
    timeline.fadeIn.Set(100);
    object->Restart();
    object->UpdateFrame(0);
    EXPECT_LE(Changed(Shot({object.get()}, "intensity0"), picture, 2), 0);
    object->UpdateFrame(0.02f);
    object->UpdateFrame(0.52f);
    const gw::gfx::Pixels half = Shot({object.get()}, "intensity_half");
    EXPECT_GT(Changed(half, picture), 100);
    // Envelopes do not dim them.
    timeline.mode.Load(2);
    SpriteScene::RunTo(*object, 0.52f, 0.6f);
    EXPECT_GT(Changed(Shot({object.get()}, "envelopes_undimmed"), half, 2), 30);
    return;
  }
  // Envelopes without one at the loop time: intensity 0.
  timeline.mode.Load(2);
  SpriteScene::RunTo(*object, 1.5f, 2.0f);
  const gw::gfx::Pixels dark = Shot({object.get()}, "intensity0");
  if (k.fade == Fade::kNever) {
    EXPECT_GT(Changed(dark, picture), 100) << "flashes are not dimmed by the timeline";
    return;
  }
  EXPECT_LE(Changed(dark, picture, 2), 0);
  // Half intensity: the sprites show, fainter.
  timeline.InsertEnvelope({0, 10, 2, 8});
  object->SetLoopTime(1);
  SpriteScene::RunTo(*object, 2.0f, 2.1f);
  EXPECT_GT(Changed(Shot({object.get()}, "intensity_half"), picture), 50);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpriteEffectsRender, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

}  // namespace
