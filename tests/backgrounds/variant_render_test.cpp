// The background variants drawn on the headless GL device: each changes the frame where it
// acts (and leaves the plain picture elsewhere), changes from one moment to the next, and
// matches its reference frame (reference/<name>.png beside this file) within a tolerance.
// Frames are also written to <build>/backgrounds_render/ to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "background_fixture.h"
#include "backgrounds/variants/ds_flame_light.h"
#include "backgrounds/variants/ds_glass_ball_light.h"
#include "backgrounds/variants/ds_matrix_code_light.h"
#include "backgrounds/variants/ds_water_ring_light.h"
#include "backgrounds/variants/fake_lake_2d.h"
#include "backgrounds/variants/fake_undervater.h"
#include "base/random.h"
#include "support/reference_image.h"
#include "support/render_device.h"
#include "platform/gfx/png_capture.h"

namespace gw::test {
namespace {

constexpr uint32_t kWidth = 160, kHeight = 90;

std::filesystem::path OutputFolder() {
  const char* dir = std::getenv("GW_BINARY_DIR");
  const auto folder = (dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path()) /
                      "backgrounds_render";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

// Mean absolute channel difference over the rectangle [x0, x1) × [y0, y1).
double MeanDifference(const gfx::Pixels& a, const gfx::Pixels& b, uint32_t x0, uint32_t y0, uint32_t x1,
                      uint32_t y1) {
  double sum = 0;
  for (uint32_t y = y0; y < y1; ++y)
    for (uint32_t x = x0; x < x1; ++x)
      for (int c = 0; c < 3; ++c) sum += std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c]));
  return sum / (3.0 * (x1 - x0) * (y1 - y0));
}

struct Region {
  uint32_t x0, y0, x1, y1;
};

struct VariantCase {
  const char* name;
  std::function<std::unique_ptr<DS_2D_Light>()> make;
  Region acts;   // where the variant must change the picture
  Region calm;   // where it must leave it (empty: nowhere)
};

class VariantRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = HeadlessDevice(kWidth, kHeight);
    if (!device_) return;
    store_ = std::make_unique<TestStore>(*device_);
    scope_ = std::make_unique<CurrentScope>(device_.get(), &view_, &store_->store);
    // A picture with detail everywhere: diagonal stripes over a vertical gradient.
    std::vector<uint32_t> texels(size_t{320} * 180);
    for (uint32_t y = 0; y < 180; ++y)
      for (uint32_t x = 0; x < 320; ++x) {
        const uint32_t stripe = ((x + y) / 12) % 2 ? 0x30 : 0;
        const uint32_t r = 40 + y / 2 + stripe, g = 60 + stripe + x / 8, b = 200 - y / 2;
        texels[size_t{y} * 320 + x] = 0xFF000000u | r << 16 | g << 8 | b;
      }
    picture_ = store_->Add(320, 180, texels);
  }

  void Start(DS_2D_Light& bg) {
    bg.picture.Load(picture_);
    bg.CreateDeviceObjects();
    bg.SetPicturePosition(0);  // stretch: the picture covers the frame exactly
    bg.SetScreenSize(kWidth, kHeight);
    bg.PrepareDeviceState();
  }

  // Plays from 0 to `until` seconds in steps of 1/30 s, drawing every step as the slide
  // does, and answers the last frame.
  gfx::Pixels Play(DS_2D_Light& bg, float until) {
    const int steps = static_cast<int>(std::lround(until * 30));
    for (int i = 0; i <= steps; ++i) {
      bg.UpdateFrame(i / 30.0f);
      device_->BeginScene();
      const int readers = bg.NeedsSceneTexture() ? 1 : 0;
      if (readers > 0) bg.BeginSceneTexture();
      bg.DrawBackground(false);
      bg.DrawObjects({}, readers);
      bg.EndFrame(false);
      device_->EndScene();
    }
    gfx::Pixels p;
    EXPECT_TRUE(device_->ReadPixels(nullptr, &p));
    return p;
  }

  std::unique_ptr<gfx::Device> device_;
  ScreenView view_;
  std::unique_ptr<TestStore> store_;
  std::unique_ptr<CurrentScope> scope_;
  ResourceKey picture_;
};

TEST_F(VariantRenderTest, EachVariantActsWhereItShouldChangesOverTimeAndMatchesItsReference) {
  const VariantCase cases[] = {
      {"flame",
       [] { return std::make_unique<DS_FlameLight>(); },
       {0, 60, kWidth, kHeight},
       {}},
      {"undervater", [] { return std::make_unique<FakeUndervater>(); }, {0, 0, kWidth, kHeight}, {}},
      {"water_ring",
       [] {
         auto ring = std::make_unique<DS_WaterRingLight>();
         ring->dropInterval.Load(10);
         return ring;
       },
       {0, 0, kWidth, kHeight},
       {}},
      {"lake", [] { return std::make_unique<FakeLake2D>(); }, {0, 60, kWidth, kHeight}, {0, 0, kWidth, 50}},
      {"matrix_code",
       [] {
         auto code = std::make_unique<DS_MatrixCodeLight>();
         code->cellSize.Load(8);
         code->density.Load(80);
         code->normalColor.Load(0x0000FF00u);
         code->highlightColor.Load(0x00FFFFFFu);
         return code;
       },
       {0, 0, kWidth, kHeight},
       {}},
      {"glass_ball",
       [] {
         auto ball = std::make_unique<DS_GlassBallLight>();
         ball->motion.Load(1);
         ball->speedFactor.Set(200, nullptr);
         return ball;
       },
       {60, 25, 100, 65},
       {0, 0, 30, 20}},
  };
  DS_2D_Light plainBg;
  Start(plainBg);
  const gfx::Pixels plain = Play(plainBg, 0);
  for (const VariantCase& c : cases) {
    gw::srand(1234);
    DS_GlassBallLight::ResetPhase();
    auto bg = c.make();
    Start(*bg);
    const gfx::Pixels early = Play(*bg, 1.0f);
    gfx::WritePng((OutputFolder() / (std::string("variant_") + c.name + "_1s.png")).string(), early, nullptr);
    gw::srand(1234);
    DS_GlassBallLight::ResetPhase();
    auto again = c.make();
    Start(*again);
    const gfx::Pixels later = Play(*again, 2.0f);
    gfx::WritePng((OutputFolder() / (std::string("variant_") + c.name + "_2s.png")).string(), later, nullptr);

    const Region& a = c.acts;
    EXPECT_GT(MeanDifference(later, plain, a.x0, a.y0, a.x1, a.y1), 2.0) << c.name << " changes the picture";
    EXPECT_GT(MeanDifference(later, early, 0, 0, kWidth, kHeight), 0.2) << c.name << " moves";
    if (c.calm.x1 > 0) {
      const Region& q = c.calm;
      EXPECT_LT(MeanDifference(later, plain, q.x0, q.y0, q.x1, q.y1), 1.0) << c.name << " leaves the rest alone";
    }
    EXPECT_TRUE(MatchesReference(later, std::string("variant_") + c.name, {6, 0.002}));
  }
}

// A variant whose effect the show does not carry still brings its frame to the screen,
// unchanged, rather than leaving it in the scene target.
TEST_F(VariantRenderTest, WithoutTheirEffectsTheSceneReadingVariantsShowThePlainPicture) {
  DS_2D_Light plainBg;
  Start(plainBg);
  const gfx::Pixels plain = Play(plainBg, 0);
  auto under = std::make_unique<FakeUndervater>();
  under->underwater.effectFile.Load({u"common_res.dll", 9999});
  auto flame = std::make_unique<DS_FlameLight>();
  flame->showFire.Load(0);
  for (DS_2D_Light* bg : {static_cast<DS_2D_Light*>(under.get()), static_cast<DS_2D_Light*>(flame.get())}) {
    Start(*bg);
    if (bg == flame.get()) {  // a link that changed after the start: the next preparation finds nothing
      flame->hazeEffectFile.Load({u"common_res.dll", 9999});
      flame->PrepareDeviceState();
      ASSERT_FALSE(flame->HazeEffect());
    }
    const gfx::Pixels p = Play(*bg, 0.2f);
    EXPECT_LT(MeanDifference(p, plain, 0, 0, kWidth, kHeight), 1.0) << ToUtf8(bg->ClassName());
  }
}

// Device loss: the variants release what does not survive, come back after the reset and
// draw the same frame again without re-reading their pictures.
TEST_F(VariantRenderTest, AfterADeviceResetEveryVariantDrawsAgain) {
  std::vector<std::unique_ptr<DS_2D_Light>> all;
  all.push_back(std::make_unique<DS_WaterRingLight>());
  all.push_back(std::make_unique<DS_FlameLight>());
  all.push_back(std::make_unique<FakeUndervater>());
  all.push_back(std::make_unique<FakeLake2D>());
  all.push_back(std::make_unique<DS_GlassBallLight>());
  all.push_back(std::make_unique<DS_MatrixCodeLight>());
  for (auto& bg : all) {
    Start(*bg);
    const gfx::Pixels before = Play(*bg, 0.5f);
    bg->ReleaseDeviceObjects();
    store_->store.OnLostDevice();
    device_->SimulateDeviceLoss(1);
    while (device_->Status() == gfx::DeviceStatus::Lost) {
    }
    if (device_->Status() == gfx::DeviceStatus::NeedsReset) device_->Reset();
    bg->PrepareDeviceState();
    const gfx::Pixels after = Play(*bg, 0.0f);
    const std::string name = ToUtf8(bg->ClassName());
    EXPECT_LT(MeanDifference(after, before, 0, 0, kWidth, kHeight), 12.0) << name;
    EXPECT_GT(MeanDifference(after, gfx::Pixels{kWidth, kHeight, std::vector<uint8_t>(kWidth * kHeight * 4, 0)}, 0,
                             0, kWidth, kHeight),
              20.0)
        << name << " draws something";
  }
}

}  // namespace
}  // namespace gw::test
