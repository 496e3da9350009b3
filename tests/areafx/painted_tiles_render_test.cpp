// Area effects drawn over the painted tiles of their mask only, on the headless GL device:
// every kind that draws over the picture gives the same frame (within rounding) whether it
// covers the whole picture or only the tiles its mask paints, for a mask with a soft disc, a one-texel
// diagonal line and a lone texel near the picture's edge, on a back buffer of another
// size than the picture (so the placement scales the tiles by a fraction). Frames are
// written to <build>/areafx_painted/ to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "area_fx_fixture.h"
#include "areafx/ds_background_copy.h"
#include "areafx/ds_expand_fx.h"
#include "areafx/ds_light_fx.h"
#include "areafx/ds_move_fx.h"
#include "areafx/ds_radial_wave_fx.h"
#include "areafx/ds_rotation_fx.h"
#include "areafx/ds_underwater_fx.h"
#include "areafx/ds_water_fx.h"
#include "areafx/ds_waves_fx.h"
#include "support/frames.h"
#include "support/render_device.h"
#include "support/test_pictures.h"

namespace {

using areafxtest::AreaScene;

constexpr uint32_t kW = 320, kH = 180;          // the picture
constexpr uint32_t kDeviceW = 401, kDeviceH = 233;  // the back buffer: scaled by fractions

// Grey × coverage of the mask at texel (x, y): a disc with a soft rim, a thin diagonal
// line and one texel near the bottom edge; nothing elsewhere.
uint32_t MaskTexel(uint32_t x, uint32_t y) {
  const float d = std::hypot(float(x) - 97.3f, float(y) - 71.6f);
  uint32_t grey = 0;
  if (d < 41) grey = static_cast<uint32_t>(std::clamp((41 - d) * 40, 0.0f, 255.0f));
  if (x >= 190 && x < 300 && y == 20 + (x - 190) * 140 / 110) grey = 255;
  if (x == 251 && y == 176) grey = 200;
  return 0xFF000000u | grey << 16 | grey << 8 | grey;
}

struct KindCase {
  const char* name;
  std::function<std::unique_ptr<DS_FX_Constructor>()> make;
};

std::vector<KindCase> Cases() {
  return {
      {"water",
       [] {
         auto d = std::make_unique<DS_WaterFX>();
         d->refraction.Set(600);
         d->bumpScale.Set(100);
         d->lightHeight.Set(57);
         return d;
       }},
      {"waves",
       [] {
         auto d = std::make_unique<DS_WavesFX>();
         d->amplitude.Set(200);
         d->wavelength.Set(400);
         return d;
       }},
      {"light",
       [] {
         auto d = std::make_unique<DS_LightFX>();
         d->brightness.Set(100);
         return d;
       }},
      {"move",
       [] {
         auto d = std::make_unique<DS_MoveFX>();
         d->amount.Set(250);
         d->backAmount.Set(250);
         d->angle.Set(30);
         return d;
       }},
      {"underwater",
       [] {
         auto d = std::make_unique<DS_UnderwaterFX>();
         d->amplitude.Set(400);
         return d;
       }},
      {"expand",
       [] {
         auto d = std::make_unique<DS_ExpandFX>();
         d->center.Load({97, 72, 0});
         d->outAmount.Set(60, nullptr);
         return d;
       }},
      {"radial_wave",
       [] {
         auto d = std::make_unique<DS_RadialWaveFX>();
         d->center.Load({97, 72, 0});
         d->amplitude.Set(12, nullptr);
         d->wavelength.Set(40, nullptr);
         d->ringScale.Set(50, nullptr);
         return d;
       }},
      {"rotation",
       [] {
         auto d = std::make_unique<DS_RotationFX>();
         d->effectFile.Load({u"common_res.dll", 110});
         d->center.Load({97, 72, 0});
         d->speed.Set(100, nullptr);
         d->squash.Set(700, nullptr);
         return d;
       }},
      {"background_copy",
       [] {
         auto d = std::make_unique<DS_BackgroundCopy>();
         d->copyRect.centerX.Load(0);
         d->copyRect.centerY.Load(0);
         d->shiftDown.Load(1);
         return d;
       }},
  };
}

int MaxDiff(const gw::gfx::Pixels& a, const gw::gfx::Pixels& b) {
  int worst = 0;
  for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
    if (i % 4 != 3) worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
  return worst;
}

// Pixels whose red, green or blue differ by more than 2.
size_t CountChanged(const gw::gfx::Pixels& a, const gw::gfx::Pixels& b) {
  size_t n = 0;
  for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
    bool changed = false;
    for (size_t c = 0; c < 3; ++c) changed |= std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 2;
    n += changed ? 1 : 0;
  }
  return n;
}

class PaintedTilesRender : public ::testing::TestWithParam<KindCase> {
 protected:
  void SetUp() override {
    device_ = gw::test::HeadlessDevice(kDeviceW, kDeviceH);
    if (!device_) return;
    scene_ = std::make_unique<AreaScene>(*device_, kW, kH);
  }
  void TearDown() override {
    DS_FX_Constructor::SetDrawPaintedTiles(false);
    scene_.reset();
    mask_.reset();
  }

  // The mask of MaskTexel as a store would make it from a show's image.
  std::shared_ptr<gw::PaintSurface> PaintedMask() {
    std::vector<uint32_t> texels(size_t{kW} * kH);
    for (uint32_t y = 0; y < kH; ++y)
      for (uint32_t x = 0; x < kW; ++x) texels[size_t{y} * kW + x] = MaskTexel(x, y);
    auto surface = std::make_shared<gw::PaintSurface>();
    gw::Error error;
    EXPECT_TRUE(surface->Create(*device_, gw::test::MakeTexture(*device_, kW, kH, texels), &error));
    return surface;
  }

  gw::gfx::Pixels Frame(const std::vector<DS_ABObj*>& objects, const std::string& name) {
    scene_->Frame(objects);
    return gw::test::ReadFrame(*device_, "areafx_painted", name);
  }

  std::unique_ptr<gw::gfx::Device> device_;
  std::unique_ptr<AreaScene> scene_;
  std::shared_ptr<gw::PaintSurface> mask_;
};

TEST_P(PaintedTilesRender, ThePaintedTilesGiveTheFrameOfTheWholePicture) {
  if (!device_) return;
  const KindCase& k = GetParam();
  mask_ = PaintedMask();
  const gw::PaintedArea& area = mask_->Area();
  ASSERT_FALSE(area.whole);
  ASSERT_FALSE(area.Empty());
  std::unique_ptr<DS_FX_Constructor> description = k.make();
  std::shared_ptr<DS_ABObj> brush = scene_->Brush(*description);
  AreaScene::BrushOf(*brush).SetMask(mask_.get());
  ASSERT_TRUE(AreaScene::BrushOf(*brush).CanDraw());
  AreaScene::RunTo(*brush, 0, 0.8f);

  const gw::gfx::Pixels picture = Frame({}, "picture");
  const gw::gfx::Pixels whole = Frame({brush.get()}, std::string(k.name) + "_whole");
  DS_FX_Constructor::SetDrawPaintedTiles(true);
  const gw::gfx::Pixels tiles = Frame({brush.get()}, std::string(k.name) + "_tiles");
  // The effect shows, so the comparison compares something.
  EXPECT_GT(CountChanged(picture, whole), 100u) << k.name;
  // The texture coordinates of a tile are interpolated from its own corners, so they differ
  // from the whole quad's in the last bits: a sharp glint (the water's) may move by a level
  // or a few, on a handful of pixels; nothing else may change.
  EXPECT_LE(CountChanged(whole, tiles), 3u) << k.name;
  EXPECT_LE(MaxDiff(whole, tiles), 24) << k.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, PaintedTilesRender, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// The tiles a mask paints, read back from the surface the store makes: few of the grid,
// the lone texel's tile among them, a corner far from all paint not.
TEST(PaintedTilesSurface, ASeededSurfaceFindsItsPaintedTiles) {
  std::unique_ptr<gw::gfx::Device> device = gw::test::HeadlessDevice(64, 64);
  if (!device) return;
  std::vector<uint32_t> texels(size_t{kW} * kH);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) texels[size_t{y} * kW + x] = MaskTexel(x, y);
  gw::PaintSurface surface;
  gw::Error error;
  ASSERT_TRUE(surface.Create(*device, gw::test::MakeTexture(*device, kW, kH, texels), &error));
  const gw::PaintedArea& area = surface.Area();
  ASSERT_FALSE(area.whole);
  size_t painted = 0;
  for (uint8_t t : area.tiles) painted += t;
  EXPECT_GT(painted, 20u);
  EXPECT_LT(painted, area.tiles.size() / 3);
  constexpr uint32_t k = gw::PaintedArea::kTiles;
  EXPECT_TRUE(area.Painted(251 * k / kW, 176 * k / kH));  // the lone texel
  EXPECT_TRUE(area.Painted(97 * k / kW, 71 * k / kH));    // the disc's centre
  EXPECT_FALSE(area.Painted(k - 1, 0));                   // top right: nothing near
  EXPECT_FALSE(area.Painted(0, k - 1));                   // bottom left: nothing near

  // No seed: nothing painted; painted after creation: everywhere as far as it knows.
  gw::PaintSurface blank;
  ASSERT_TRUE(blank.Create(*device, nullptr, &error));
  EXPECT_TRUE(blank.Area().Empty());
  blank.MarkPainted();
  EXPECT_TRUE(blank.Area().whole);
  EXPECT_FALSE(blank.Area().Empty());
}

}  // namespace
