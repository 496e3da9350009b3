// Butterflies, the clock and drifting leaves drawn on the headless GL device over a picture
// with the built-in meshes and pictures: each shows, moves between two times, fades with
// its timeline and draws the same frames for the same seed; the clock's hands are checked
// on pixels at fixed times. Frames go to <build>/meshes_render/ to be looked at.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/random.h"
#include "meshes/ds_3d_in_2d_array_constructor.h"
#include "meshes/ds_butterfly_constructor.h"
#include "meshes/ds_clock_constructor.h"
#include "sprites/sprite_scene.h"
#include "support/frames.h"
#include "support/render_device.h"

namespace {

using spritetest::SpriteScene;

// Changed walks every pixel of a kW x kH frame, so each frame compared here must have this size.
constexpr uint32_t kW = 480, kH = 270;

// One kind for the parameterised test: name labels the test and its frame files, make builds a
// fresh description on each call so that two runs start alike, and seeded set to false skips the
// check that another seed draws differently.
struct KindCase {
  const char* name;
  std::function<std::unique_ptr<DS_ABObj_Constructor>()> make;
  bool seeded = true;
};

std::vector<KindCase> Cases() {
  std::vector<KindCase> cases;
  cases.push_back({"butterflies", [] {
                     auto d = std::make_unique<DS_ButterflyConstructor>();
                     d->image.Load({u"common_res.dll", 160});
                     d->bodyImage.Load({u"common_res.dll", 163});
                     d->count.Set(6);
                     d->size.Set(60);
                     d->rangeLeft = 0.15f;
                     d->rangeRight = 0.85f;
                     d->rangeTop = 0.2f;
                     d->rangeBottom = 0.8f;
                     return d;
                   }});
  cases.push_back({"leaves", [] {
                     auto d = std::make_unique<DS_3D_in_2D_array_Constructor>();
                     d->mesh.moduleName = u"common_res.dll";
                     d->mesh.resourceId = 165;
                     d->image.moduleName = u"common_res.dll";
                     d->image.resourceId = 167;
                     d->count.Set(24);
                     d->settings.size.Set(40);
                     d->settings.speed.Set(40);
                     d->settings.sway.Set(40);
                     d->settings.changeRate.Set(10);
                     d->settings.direction.SetAngle(300);
                     return d;
                   }});
  return cases;
}

// Counts pixels where any of R, G, B differs by more than tolerance; the break counts a pixel once
// however many channels differ. With tolerance 6, a pixel off by 7 in red and 10 in blue counts 1;
// with tolerance 0 a result of 0 means the frames match exactly in RGB.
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

class MeshRender : public ::testing::Test {
 protected:
  // HeadlessDevice may give no device; each test then returns at once without checking anything.
  void SetUp() override {
    device_ = gw::test::HeadlessDevice(kW, kH);
    if (!device_) return;
    scene_ = std::make_unique<SpriteScene>(*device_, kW, kH);
  }
  // The scene is built on *device_, so it is released before the device.
  void TearDown() override {
    scene_.reset();
    device_.reset();
  }
  // An empty list draws the bare picture, the reference that the other frames are compared with.
  gw::gfx::Pixels Shot(const std::vector<DS_ABObj*>& objects, const std::string& name) {
    scene_->Frame(objects);
    return gw::test::ReadFrame(*device_, "meshes_render", name);
  }

  std::unique_ptr<gw::gfx::Device> device_;
  std::unique_ptr<SpriteScene> scene_;
};

class MeshKindsRender : public MeshRender, public ::testing::WithParamInterface<KindCase> {
 protected:
  // The process-wide generator is seeded before the description and runtime object are made, so
  // every random choice from creation to time t follows the seed; two runs with seed 7 must give
  // identical frames.
  std::shared_ptr<DS_ABObj> Run(uint32_t seed, float t) {
    gw::srand(seed);
    std::unique_ptr<DS_ABObj_Constructor> d = GetParam().make();
    std::shared_ptr<DS_ABObj> object = d->CreateRuntimeObject();
    object->Restart();
    SpriteScene::RunTo(*object, 0, t);
    return object;
  }
};

TEST_P(MeshKindsRender, VisibleMovingFadingAndSeeded) {
  if (!device_) return;
  const KindCase& k = GetParam();
  const gw::gfx::Pixels picture = Shot({}, "picture");

  auto object = Run(7, 1.0f);
  const gw::gfx::Pixels early = Shot({object.get()}, std::string(k.name) + "_1s");
  // At least 400 changed pixels for the meshes to count as shown, and at least 200 between 1 s and
  // 1.5 s for them to count as moving.
  EXPECT_GT(Changed(early, picture), 400) << "the meshes show over the picture";
  SpriteScene::RunTo(*object, 1.0f, 1.5f);
  const gw::gfx::Pixels late = Shot({object.get()}, std::string(k.name) + "_1.5s");
  EXPECT_GT(Changed(late, picture), 400);
  EXPECT_GT(Changed(early, late), 200) << "moving between two times";

  auto again = Run(7, 1.0f);
  EXPECT_EQ(Changed(Shot({again.get()}, std::string(k.name) + "_1s_again"), early, 0), 0);
  if (k.seeded) {
    auto other = Run(8, 1.0f);
    EXPECT_GT(Changed(Shot({other.get()}, std::string(k.name) + "_1s_seed8"), early), 200);
  }

  // Intensity 0: nothing shows; half: the meshes show, fainter than at full strength.
  object->Description().Timeline().mode.Load(2);
  // With the timeline in mode 2 the frame must match the bare picture within 2 per channel.
  SpriteScene::RunTo(*object, 1.5f, 2.0f);
  EXPECT_EQ(Changed(Shot({object.get()}, std::string(k.name) + "_intensity0"), picture, 2), 0);
  object->Description().Timeline().InsertEnvelope({0, 10, 2, 8});
  object->SetLoopTime(1);
  SpriteScene::RunTo(*object, 2.0f, 2.02f);
  const gw::gfx::Pixels half = Shot({object.get()}, std::string(k.name) + "_intensity_half");
  EXPECT_GT(Changed(half, picture), 200);
  // At tolerance 90 only strong changes count, so the fainter frame has fewer of them than the
  // full-strength frame at 1.5 s.
  EXPECT_LT(Changed(half, picture, 90), Changed(late, picture, 90)) << "fainter at half intensity";
}

INSTANTIATE_TEST_SUITE_P(Kinds, MeshKindsRender, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// The darkest pixel (sum of R, G, B) within a pixel of a ray from the clock's centre:
// where a dark hand lies.
int Darkness(const gw::gfx::Pixels& frame, float cx, float cy, float degrees, float from, float to) {
  // Starts at 765, the brightest sum, and keeps the minimum over the 3x3 block around each point.
  // x grows with sin and y shrinks with cos, so 0 degrees points up and 90 right: at 90 degrees
  // and r 20 from (240, 135) it looks at (260, 135).
  int darkest = 255 * 3;
  const float a = gw::DegToRad(degrees);
  for (float r = from; r <= to; r += 1) {
    const int x = static_cast<int>(std::floor(cx + std::sin(a) * r)), y = static_cast<int>(std::floor(cy - std::cos(a) * r));
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const uint8_t* p = frame.At(static_cast<uint32_t>(x + dx), static_cast<uint32_t>(y + dy));
        darkest = std::min(darkest, p[0] + p[1] + p[2]);
      }
  }
  return darkest;
}

TEST_F(MeshRender, ClockHandsShowTheInjectedTime) {
  if (!device_) return;
  struct Case {
    ClockTime t;
    float hour, minute;
  };
  // The expected angles are 30 degrees an hour plus 0.5 a minute for the hour hand, and 6 a minute
  // plus 0.1 a second for the minute hand: 15:45:30 gives 3 x 30 + 45 x 0.5 = 112.5 and 45 x 6 +
  // 30 x 0.1 = 273.
  const Case cases[] = {{{12, 0, 0}, 0, 0}, {{3, 0, 0}, 90, 0}, {{7, 30, 0}, 225, 180}, {{15, 45, 30}, 112.5f, 273}};
  DS_ClockConstructor d;
  // The clock sits at the frame's centre, so the rays in Darkness start from (240, 135).
  d.rectangle.centerX.Set(240);
  d.rectangle.centerY.Set(135);
  d.size.Set(240);
  std::shared_ptr<DS_ABObj> clock = d.CreateRuntimeObject();
  for (const Case& c : cases) {
    // Each case replaces the time source, so UpdateFrame reads c.t; the source is reset after the
    // loop.
    gw::SetClockTimeSource([t = c.t](ClockTime* out) {
      *out = t;
      return true;
    });
    clock->UpdateFrame(1);
    const std::string name = "clock_" + std::to_string(c.t.hour) + "_" + std::to_string(c.t.minute);
    const gw::gfx::Pixels frame = Shot({clock.get()}, name);
    // The face shows (its cream dial), the hands are dark where they point and nowhere else
    // at the same distance.
    const uint8_t* dial = frame.At(240 - 60, 135 + 30);
    EXPECT_GT(dial[0], 180) << name;
    // The minute hand is sought from radius 20 to 70, the hour hand only from 15 to 45.
    EXPECT_LT(Darkness(frame, 240, 135, c.minute, 20, 70), 150) << name << " minute hand";
    EXPECT_LT(Darkness(frame, 240, 135, c.hour, 15, 45), 150) << name << " hour hand";
    // Other directions must stay light, except those within 20 degrees of the hour hand; remainder
    // folds the difference into -180..180. At 7:30 the minute hand is at 180, and 180 + 60 = 240
    // lies 15 degrees from the hour hand at 225, so it is skipped.
    for (float off : {60.0f, 135.0f, 200.0f}) {
      const float a = c.minute + off;
      if (std::fabs(std::remainder(a - c.hour, 360.0f)) < 20) continue;
      EXPECT_GT(Darkness(frame, 240, 135, a, 20, 50), 300) << name << " no hand at " << a;
    }
  }
  gw::SetClockTimeSource({});
  // A faded clock leaves the picture alone.
  const gw::gfx::Pixels picture = Shot({}, "clock_picture");
  // Mode 2 again must leave the frame equal to the bare picture within 2 per channel.
  clock->Description().Timeline().mode.Load(2);
  clock->UpdateFrame(2);
  EXPECT_EQ(Changed(Shot({clock.get()}, "clock_intensity0"), picture, 2), 0);
}

}  // namespace
