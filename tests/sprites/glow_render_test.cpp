// The flowing, explosion and glowing kinds drawn on the headless GL device over a picture
// with the built-in effects and pictures: each shows, moves between two times, draws the
// same frame for the same seed, is fainter at half intensity and gone at intensity 0; the
// glow makes the picture around a discharge brighter than the discharge alone does.
// Frames go to <build>/glow_render/ to be looked at, and a 1920 x 1080 frame of each kind
// to <build>/glow_render/hd_<kind>.png.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/random.h"
#include "sprite_scene.h"
#include "support/frames.h"
#include "support/render_device.h"
#include "sprites/ds_discharge_fx_constructor.h"
#include "sprites/ds_explosion_constructor.h"
#include "sprites/ds_flow_constructor.h"
#include "sprites/ds_rain_constructor.h"

namespace {

using spritetest::SpriteScene;

// The small frame size for the per-kind tests; 320 x 180 is 57,600 pixels, so the 150-pixel
// visibility threshold below asks for roughly a quarter of a percent of the frame to change.
constexpr uint32_t kW = 320, kH = 180;

// One parameter of the GlowKindsRender suite: the name becomes the test suffix and the frame file
// prefix, and make builds a fresh description each time a run needs one.
struct KindCase {
  const char* name;
  // A description for a picture of w x h (sizes in proportion to it).
  std::function<std::unique_ptr<DS_BaseSpriteProp>(float w, float h)> make;
  // When false, the test skips the check that seed 8 gives a different frame from seed 7.
  bool seeded = true;  // placement depends on the random seed
};

// The sizes scale with the picture so the same case works at both 320 x 180 and 1920 x 1080; for
// example, rain at width 320 gets 80 sprites of size 16 moving at 256.
std::vector<KindCase> Cases() {
  std::vector<KindCase> cases;
  cases.push_back({"rain", [](float w, float) {
                     auto d = std::make_unique<DS_RainConstructor>();
                     d->spriteCount.Set(static_cast<unsigned>(w / 4));
                     d->spriteSize.Set(static_cast<unsigned>(w / 20));
                     d->flowSpeed = w * 0.8f;
                     d->flowAngle.Set(265);
                     return d;
                   }});
  cases.push_back({"leaves", [](float w, float) {
                     auto d = std::make_unique<DS_FlowConstructor>();
                     d->image.Load(gw::KeyFromModule(u"common_res.dll", 154));
                     d->spriteCount.Set(14);
                     d->spriteSize.Set(static_cast<unsigned>(w / 14));
                     d->flowSpeed = w * 0.15f;
                     d->flowAngle.Set(350);
                     d->orientationMode.Set(1);
                     d->lateralAmplitude.Set(static_cast<unsigned>(w / 40));
                     d->lateralChangeRate.Set(4);
                     d->sizeMin = 0.6f;
                     return d;
                   }});
  cases.push_back({"explosion",
                   [](float w, float h) {
                     auto d = std::make_unique<DS_ExplosionConstructor>();
                     d->position.Set({w / 2, h / 2, 0});
                     d->spriteSize.Set(static_cast<unsigned>(h * 0.8f));
                     d->driftSpeed.Set(60);
                     d->driftDirection.Set(300);  // the copy made for the object turns it into vectors
                     d->color2.Set(0x202020);
                     return d;
                   },
                   false});
  cases.push_back({"discharge", [](float w, float h) {
                     auto d = std::make_unique<DS_DischargeFXConstructor>();
                     d->dischargeStart.Set({w * 0.1f, h * 0.3f, 0});
                     d->dischargeEnd.Set({w * 0.9f, h * 0.7f, 0});
                     d->spriteCount.Set(8);
                     d->spriteSize.Set(static_cast<unsigned>(h / 6));
                     d->glowColor.Set(0xFFC080);  // a light blue glow
                     d->additive.Set(1);
                     return d;
                   }});
  cases.push_back({"discharge_forked_blended", [](float w, float h) {
                     // The glow blended over the scene in the sprites' own colour (the
                     // default, a pale cyan), the thick forked picture.
                     auto d = std::make_unique<DS_DischargeFXConstructor>();
                     d->dischargeStart.Set({w * 0.2f, h * 0.8f, 0});
                     d->dischargeEnd.Set({w * 0.75f, h * 0.15f, 0});
                     d->spriteCount.Set(6);
                     d->spriteSize.Set(static_cast<unsigned>(h / 5));
                     d->picture.Set(1);
                     d->glowAmount.Set(70);
                     return d;
                   }});
  return cases;
}

// Pixels whose largest channel difference exceeds `tolerance`.
int Changed(const gw::gfx::Pixels& a, const gw::gfx::Pixels& b, int tolerance = 6) {
  // The count is per pixel, not per channel: the break stops after the first channel over
  // tolerance. Only channels 0 to 2 are read, and both images are indexed with the first one's
  // size.
  int n = 0;
  for (uint32_t y = 0; y < a.height; ++y)
    for (uint32_t x = 0; x < a.width; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])) > tolerance) {
          ++n;
          break;
        }
  return n;
}

// The sum over the frame of how much brighter than the picture each pixel is.
double AddedLight(const gw::gfx::Pixels& frame, const gw::gfx::Pixels& picture) {
  // Only positive differences count, so a pixel at 120 over a picture at 100 adds 20 and a darker
  // pixel adds 0. Calling this in both orders gives the total absolute difference.
  double sum = 0;
  for (uint32_t y = 0; y < frame.height; ++y)
    for (uint32_t x = 0; x < frame.width; ++x)
      for (int c = 0; c < 3; ++c) sum += std::max(0, int(frame.At(x, y)[c]) - int(picture.At(x, y)[c]));
  return sum;
}

class GlowKindsRender : public ::testing::TestWithParam<KindCase> {
 protected:
  // If no headless device can be made, this returns with scene_ still null; each test checks
  // device_ and returns early, so the test passes without drawing.
  void Open(uint32_t w, uint32_t h) {
    device_ = gw::test::HeadlessDevice(w, h);
    if (!device_) return;
    scene_ = std::make_unique<SpriteScene>(*device_, w, h);
    w_ = static_cast<float>(w);
    h_ = static_cast<float>(h);
  }
  // The scene is released before the device because it was built from a reference to that device.
  void TearDown() override {
    scene_.reset();
    device_.reset();
  }

  // This draws one frame with the given objects (an empty list gives the bare picture), then reads
  // it back and stores it under glow_render with the given name.
  gw::gfx::Pixels Shot(const std::vector<DS_ABObj*>& objects, const std::string& name) {
    scene_->Frame(objects);
    return gw::test::ReadFrame(*device_, "glow_render", name);
  }

  // The seed is set before the description is made, so both the description and its runtime object
  // draw from the same random sequence, and equal seeds give equal frames. The change is applied
  // before CreateRuntimeObject so the object is built from the edited description. The object is
  // restarted and then advanced from 0 to t.
  std::shared_ptr<DS_ABObj> Run(uint32_t seed, float t, const std::function<void(DS_BaseSpriteProp&)>& change = {}) {
    gw::srand(seed);
    std::unique_ptr<DS_BaseSpriteProp> d = GetParam().make(w_, h_);
    if (change) change(*d);
    std::shared_ptr<DS_ABObj> object = d->CreateRuntimeObject();
    object->Restart();
    SpriteScene::RunTo(*object, 0, t);
    return object;
  }

  std::unique_ptr<gw::gfx::Device> device_;
  std::unique_ptr<SpriteScene> scene_;
  float w_ = 0, h_ = 0;
};

TEST_P(GlowKindsRender, VisibleMovingSeededAndScaledByIntensity) {
  Open(kW, kH);
  if (!device_) return;
  const KindCase& k = GetParam();
  const gw::gfx::Pixels picture = Shot({}, "picture");

  auto object = Run(7, 1.0f);
  const gw::gfx::Pixels early = Shot({object.get()}, std::string(k.name) + "_1s");
  EXPECT_GT(Changed(early, picture), 150) << "shows over the picture";
  // This advances the same object by half a second, so the second frame must differ from the first
  // in more than 60 pixels.
  SpriteScene::RunTo(*object, 1.0f, 1.5f);
  const gw::gfx::Pixels late = Shot({object.get()}, std::string(k.name) + "_1.5s");
  EXPECT_GT(Changed(late, picture), 150);
  EXPECT_GT(Changed(early, late), 60) << "moving between two times";

  auto again = Run(7, 1.0f);
  // Tolerance 0 requires the rebuilt object with the same seed to match the first frame exactly.
  EXPECT_EQ(Changed(Shot({again.get()}, std::string(k.name) + "_1s_again"), early, 0), 0) << "same seed, same frame";
  if (k.seeded) {
    auto other = Run(8, 1.0f);
    EXPECT_GT(Changed(Shot({other.get()}, std::string(k.name) + "_1s_seed8"), early), 60);
  }

  // Half intensity: fainter; intensity 0: nothing.
  const double full = AddedLight(late, picture) + AddedLight(picture, late);
  // The edit is made on the description's timeline before the object exists. The resulting frame
  // must land between 10% and 85% of the full frame's difference.
  auto half = Run(7, 1.0f, [](DS_BaseSpriteProp& d) {
    d.Timeline().mode.Load(2);
    d.Timeline().InsertEnvelope({0, 10, 2, 8});
  });
  half->SetLoopTime(1);
  SpriteScene::RunTo(*half, 1.0f, 1.5f);
  const gw::gfx::Pixels halfFrame = Shot({half.get()}, std::string(k.name) + "_intensity_half");
  const double halfLight = AddedLight(halfFrame, picture) + AddedLight(picture, halfFrame);
  EXPECT_GT(halfLight, 0.1 * full);
  EXPECT_LT(halfLight, 0.85 * full);
  // The envelopes are cleared through the object's own description. After another 0.1 s the frame
  // must match the picture to within 2 in every pixel.
  half->Description().Timeline().ClearEnvelopes();
  SpriteScene::RunTo(*half, 1.5f, 1.6f);
  EXPECT_EQ(Changed(Shot({half.get()}, std::string(k.name) + "_intensity0"), picture, 2), 0);
}

TEST_P(GlowKindsRender, At1080p) {
  Open(1920, 1080);
  if (!device_) return;
  const gw::gfx::Pixels picture = Shot({}, "hd_picture");
  auto object = Run(11, 1.2f);
  const gw::gfx::Pixels frame = Shot({object.get()}, std::string("hd_") + GetParam().name);
  // At least 1920 * 1080 / 400 = 5184 pixels must change, which scales the visibility requirement
  // to the HD frame.
  EXPECT_GT(Changed(frame, picture), 1920 * 1080 / 400);
}

// The test names come from each case name, so names must stay unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, GlowKindsRender, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(GlowRender, TheGlowLightsThePictureAroundTheDischarge) {
  auto device = gw::test::HeadlessDevice(kW, kH);
  if (!device) return;
  SpriteScene scene(*device, kW, kH);
  // An empty object list draws only the picture, which serves as the reference for both
  // discharges.
  scene.Frame({});
  const gw::gfx::Pixels picture = gw::test::ReadFrame(*device, "glow_render", "glow_picture");
  // Each call reseeds with 3, so both discharges are laid out the same way and differ only in
  // glowAmount.
  auto shot = [&](unsigned amount, const std::string& name) {
    gw::srand(3);
    DS_DischargeFXConstructor d;
    d.dischargeStart.Set({40, 60, 0});
    d.dischargeEnd.Set({280, 120, 0});
    d.spriteCount.Set(6);
    d.spriteSize.Set(30);
    d.glowAmount.Set(amount);
    d.additive.Set(1);
    auto object = d.CreateRuntimeObject();
    object->Restart();
    SpriteScene::RunTo(*object, 0, 0.5f);
    scene.Frame({object.get()});
    return gw::test::ReadFrame(*device, "glow_render", name);
  };
  const gw::gfx::Pixels alone = shot(0, "discharge_without_glow");
  const gw::gfx::Pixels glowing = shot(100, "discharge_with_glow");
  EXPECT_GT(AddedLight(alone, picture), 1000) << "the bolt itself shows";
  // With glowAmount 100, the added light must be more than 1.5 times that of the bolt without
  // glow.
  EXPECT_GT(AddedLight(glowing, picture), 1.5 * AddedLight(alone, picture));
  // Brightness alone is not enough here: at least 300 more pixels must change, showing light
  // spread beyond the sprites.
  EXPECT_GT(Changed(glowing, picture), Changed(alone, picture) + 300) << "the glow reaches beyond the bolt";
}

}  // namespace
