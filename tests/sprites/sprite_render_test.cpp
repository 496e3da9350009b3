// The sprite kinds drawn on the headless GL device over a picture, with the built-in
// pictures: each shows over the picture, moves or animates between two times, fades with
// its timeline (intensity 0 leaves the picture as it is) and draws the same frames for the
// same random seed. Frames are written to <build>/sprites_render/ to be looked at.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/random.h"
#include "sprite_scene.h"
#include "support/frames.h"
#include "support/render_device.h"
#include "sprites/ds_bird_constructor.h"
#include "sprites/ds_fish_constructor.h"
#include "sprites/ds_stat_obj_constructor.h"

namespace {

using spritetest::SpriteScene;

constexpr uint32_t kW = 320, kH = 180;

struct KindCase {
  const char* name;
  std::function<std::unique_ptr<DS_BaseSpriteProp>()> make;
  bool seeded = true;  // placement depends on the random seed
};

std::vector<KindCase> Cases() {
  std::vector<KindCase> cases;
  cases.push_back({"fish", [] {
                     auto d = std::make_unique<DS_FishConstructor>();
                     d->image.Load({u"common_res.dll", 122});
                     d->sheet = true;
                     d->frameCount = 8;
                     d->frameRate = 10;
                     d->spriteCount.Set(6);
                     d->spriteSize.Set(48);
                     d->sizeMin = 0.7f;
                     d->sizeMax = 1.2f;
                     return d;
                   }});
  cases.push_back({"birds", [] {
                     auto d = std::make_unique<DS_BirdConstructor>();
                     d->image.Load({u"common_res.dll", 121});
                     d->sheet = true;
                     d->frameCount = 8;
                     d->frameRate = 14;
                     d->spriteCount.Set(8);
                     d->spriteSize.Set(40);
                     d->maxSpeedY = 12;
                     d->rangeBottom = 0.6f;
                     d->color.Set(0x303030);
                     return d;
                   }});
  cases.push_back({"lantern",
                   [] {
                     auto d = std::make_unique<DS_StatObjConstructor>();
                     d->image.Load({u"common_res.dll", 107});
                     d->moduleImage = 1;
                     d->objectRect.centerX.Load(160);
                     d->objectRect.centerY.Load(90);
                     d->spriteSize.Set(120);
                     d->animationSpeed.Set(50);  // a frame every 0.04 s
                     return d;
                   },
                   false});
  return cases;
}

class SpriteKindsRender : public ::testing::TestWithParam<KindCase> {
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
    return gw::test::ReadFrame(*device_, "sprites_render", name);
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

TEST_P(SpriteKindsRender, VisibleMovingFadingAndSeeded) {
  const KindCase& k = GetParam();
  const gw::gfx::Pixels picture = Shot({}, "picture");

  auto object = Run(7, 1.0f);
  const gw::gfx::Pixels early = Shot({object.get()}, std::string(k.name) + "_1s");
  EXPECT_GT(Changed(early, picture), 150) << "the sprites show over the picture";
  SpriteScene::RunTo(*object, 1.0f, 1.5f);
  const gw::gfx::Pixels late = Shot({object.get()}, std::string(k.name) + "_1.5s");
  EXPECT_GT(Changed(late, picture), 150);
  EXPECT_GT(Changed(early, late), 60) << "moving or animating between two times";

  // The same seed draws the same frame; another seed places the sprites elsewhere.
  auto again = Run(7, 1.0f);
  EXPECT_EQ(Changed(Shot({again.get()}, std::string(k.name) + "_1s_again"), early, 0), 0);
  if (k.seeded) {
    auto other = Run(8, 1.0f);
    EXPECT_GT(Changed(Shot({other.get()}, std::string(k.name) + "_1s_seed8"), early), 60);
  }

  // Envelopes without one at the loop time: intensity 0, nothing shows.
  object->Description().Timeline().mode.Load(2);
  SpriteScene::RunTo(*object, 1.5f, 2.0f);
  EXPECT_LE(Changed(Shot({object.get()}, std::string(k.name) + "_intensity0"), picture, 2), 0);
  // Half intensity: the sprites show, fainter.
  object->Description().Timeline().InsertEnvelope({0, 10, 2, 8});
  object->SetLoopTime(1);
  SpriteScene::RunTo(*object, 2.0f, 2.1f);
  EXPECT_GT(Changed(Shot({object.get()}, std::string(k.name) + "_intensity_half"), picture), 50);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpriteKindsRender, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

}  // namespace
