// Every area-effect kind of the water and light family drawn on the headless GL device over
// a 64 × 64 picture whose left half is painted: the unpainted half stays the picture, the
// painted half moves, a faded-out timeline leaves the picture alone for the kinds that
// scale by it, and a brush that reads the scene shows what was drawn before it. Every frame
// is written to <build>/areafx_render/<name>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "areafx/ds_brush_obj.h"
#include "areafx/ds_cloud_fx.h"
#include "areafx/ds_light_fx.h"
#include "areafx/ds_light_fx_ii.h"
#include "areafx/ds_move_fx.h"
#include "areafx/ds_pattern_brush.h"
#include "areafx/ds_underwater_fx.h"
#include "areafx/ds_water_fx.h"
#include "areafx/ds_waterfall_fx.h"
#include "areafx/ds_waves_fx.h"
#include "backgrounds/background_fixture.h"
#include "testing/store_fixtures.h"
#include "testing/current_scope.h"
#include "support/frames.h"
#include "support/render_device.h"
#include "support/test_pictures.h"

namespace {

using gw::test::CurrentScope;
using gw::test::FakeObject;

constexpr uint32_t kSize = 64;
constexpr uint32_t kPainted = 32;  // mask: x < 32 painted

// A colourful picture with edges: red across, green down, a blue checker of 8 pixels.
uint32_t PictureTexel(uint32_t x, uint32_t y) {
  const uint32_t b = ((x / 8 + y / 8) % 2) * 255;
  return 0xFF000000u | (x * 4) << 16 | (y * 4) << 8 | b;
}

// Smooth grey blobs (cloud thickness, waterfall noise), tileable.
uint32_t BlobTexel(uint32_t x, uint32_t y) {
  const float u = x / 32.0f * 6.2831853f, v = y / 32.0f * 6.2831853f;
  const float g = 0.5f + 0.25f * std::sin(u) * std::cos(v) + 0.25f * std::sin(2 * v + u);
  const auto c = static_cast<uint32_t>(std::clamp(g, 0.0f, 1.0f) * 255);
  return 0xFF000000u | c << 16 | c << 8 | c;
}

struct KindCase {
  const char* name;
  // Makes the description with settings that show on a small picture.
  std::function<std::unique_ptr<DS_FX_Constructor>(const ResourceKey& blobs)> make;
  bool scalesByIntensity;
  bool opaqueInMask;   // covers the painted part completely (alpha 1 there)
  bool keepsWhite;     // a white object under it stays white where painted
};

template <class Kind>
std::unique_ptr<Kind> Region(std::unique_ptr<Kind> fx) {
  fx->region.corner[0].Load({0, 0, 0});
  fx->region.corner[1].Load({0, kSize, 0});
  fx->region.corner[2].Load({kPainted, 0, 0});
  fx->region.corner[3].Load({kPainted, kSize, 0});
  fx->regionFlag.Load(1);
  return fx;
}

const KindCase kKinds[] = {
    {"water",
     [](const ResourceKey&) {
       auto fx = std::make_unique<DS_WaterFX>();
       fx->refraction.Set(600);
       fx->bumpScale.Set(100);
       fx->lightHeight.Set(57);
       fx->maskScale.Set(250);  // bump tiles of the picture's height: smooth on 64 pixels
       return std::unique_ptr<DS_FX_Constructor>(std::move(fx));
     },
     false, true, true},
    {"waves",
     [](const ResourceKey&) {
       auto fx = std::make_unique<DS_WavesFX>();
       fx->amplitude.Set(200);
       fx->wavelength.Set(400);
       return std::unique_ptr<DS_FX_Constructor>(std::move(fx));
     },
     true, true, true},
    {"underwater",
     [](const ResourceKey&) {
       auto fx = std::make_unique<DS_UnderwaterFX>();
       fx->amplitude.Set(400);
       return std::unique_ptr<DS_FX_Constructor>(std::move(fx));
     },
     false, true, true},
    {"light",
     [](const ResourceKey&) {
       auto fx = std::make_unique<DS_LightFX>();
       fx->brightness.Set(100);
       return std::unique_ptr<DS_FX_Constructor>(std::move(fx));
     },
     true, true, true},
    {"light_ii",
     [](const ResourceKey&) {
       auto fx = std::make_unique<DS_LightFX_II>();
       fx->brightness.Set(100);
       fx->pulseStyle.Load(1);
       fx->speed.Set(10);
       fx->blendMode.Load(1);  // screen: white stays white
       fx->lightColor.Load(0x000040FF);
       return std::unique_ptr<DS_FX_Constructor>(std::move(Region(std::move(fx))));
     },
     true, false, true},
    {"move",
     [](const ResourceKey&) {
       auto fx = std::make_unique<DS_MoveFX>();
       fx->amount.Set(250);
       fx->backAmount.Set(250);
       fx->angle.Set(30);
       return std::unique_ptr<DS_FX_Constructor>(std::move(fx));
     },
     true, true, true},
    {"waterfall",
     [](const ResourceKey& blobs) {
       auto fx = std::make_unique<DS_WaterfallFX>();
       fx->effectFile.Load({u"common_res.dll", 105});
       fx->speed.Set(50);
       fx->amount.Set(25);
       fx->angle.Set(270);  // falling
       fx->layerCount.Load(3);
       fx->threshold.Set(600);
       fx->noiseAmplitude.Set(100);
       fx->noiseMap.Load(blobs);
       fx->baseColor.Load(0x00603010);
       return std::unique_ptr<DS_FX_Constructor>(std::move(Region(std::move(fx))));
     },
     false, false, true},
    {"clouds",
     [](const ResourceKey& blobs) {
       auto fx = std::make_unique<DS_CloudFX>();
       fx->effectFile.Load({u"common_res.dll", 120});
       fx->speed.Set(200);
       fx->angle.Set(20);
       fx->maskScale.Set(125);
       fx->cloudImage.Load(blobs);
       fx->density.Set(40);  // 0.8
       fx->threshold.Set(100);
       fx->lightColor.Load(0x00FFFFFF);
       fx->shadeColor.Load(0x00806060);
       return std::unique_ptr<DS_FX_Constructor>(std::move(Region(std::move(fx))));
     },
     false, false, false},
};

const KindCase& KindNamed(std::string_view name) {
  for (const KindCase& k : kKinds) {
    if (name == k.name) return k;
  }
  throw std::out_of_range(std::string(name));
}

class AreaFxRender : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = gw::test::HeadlessDevice(kSize, kSize);
    if (!device_) return;
    pictures_ = std::make_unique<gw::test::TestStore>(*device_);
    scope_ = std::make_unique<CurrentScope>(device_.get(), &view_, &pictures_->store);
    // The painted mask first: loading a table replaces the store's tables.
    storetest::LoadTable(pictures_->store,
                         storetest::TableFields(3, {}, {}, {},
                                                {{kMask, u"mask", gw::test::PngOf(kSize, kSize, [](uint32_t x, uint32_t) {
                                                    return x < kPainted ? 0xFFFFFFFFu : 0xFF000000u;
                                                  })}}),
                         3);
    picture_ = pictures_->Add(kSize, kSize, PictureTexel);
    blobs_ = pictures_->Add(kSize, kSize, BlobTexel);
    bg_ = std::make_unique<DS_2D_Light>();
    bg_->picture.Load(picture_);
    bg_->camera.borderPicture = gw::test::BorderKey(picture_);
    bg_->CreateDeviceObjects();
    bg_->SetPicturePosition(1);
    bg_->SetScreenSize(kSize, kSize);
    bg_->PrepareDeviceState();
    white_ = gw::test::MakeTexture(*device_, 1, 1, {0xFFFFFFFFu});
  }

  std::shared_ptr<DS_BrushObj> Brush(DS_FX_Constructor& description) {
    description.maskId = kMask;
    return std::dynamic_pointer_cast<DS_BrushObj>(description.CreateRuntimeObject());
  }

  gw::gfx::Pixels Frame(std::vector<gw::SceneDrawable*> objects, const std::string& name) {
    int readers = 0;
    for (gw::SceneDrawable* o : objects) readers += o->NeedsSceneTexture() ? 1 : 0;
    device_->BeginScene();
    if (readers > 0) bg_->BeginSceneTexture();
    bg_->DrawBackground(false);
    bg_->DrawObjects(objects, readers);
    bg_->EndFrame(false);
    device_->EndScene();
    return gw::test::ReadFrame(*device_, "areafx_render", name);
  }

  static int MaxDiff(const gw::gfx::Pixels& a, const gw::gfx::Pixels& b, uint32_t x, uint32_t y) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a.At(x, y)[c] - b.At(x, y)[c]));
    return d;
  }
  // Largest difference over the columns [x0, x1).
  static int MaxDiffIn(const gw::gfx::Pixels& a, const gw::gfx::Pixels& b, uint32_t x0, uint32_t x1) {
    int d = 0;
    for (uint32_t y = 0; y < kSize; ++y)
      for (uint32_t x = x0; x < x1; ++x) d = std::max(d, MaxDiff(a, b, x, y));
    return d;
  }
  static int CountChanged(const gw::gfx::Pixels& a, const gw::gfx::Pixels& b, uint32_t x0, uint32_t x1, int by) {
    int n = 0;
    for (uint32_t y = 0; y < kSize; ++y)
      for (uint32_t x = x0; x < x1; ++x) n += MaxDiff(a, b, x, y) > by ? 1 : 0;
    return n;
  }

  static inline const gw::Guid kMask = storetest::MakeGuid(1);
  std::unique_ptr<gw::gfx::Device> device_;
  gw::ScreenView view_;
  std::unique_ptr<gw::test::TestStore> pictures_;
  std::unique_ptr<CurrentScope> scope_;
  std::unique_ptr<DS_2D_Light> bg_;
  ResourceKey picture_, blobs_;
  gw::gfx::TexturePtr white_;
};

TEST_F(AreaFxRender, PaintedHalfMovesUnpaintedHalfKeepsThePicture) {
  const gw::gfx::Pixels picture = Frame({}, "picture");
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    auto description = k.make(blobs_);
    auto brush = Brush(*description);
    ASSERT_TRUE(brush->Brush().CanDraw());
    brush->UpdateFrame(0.5f);
    const gw::gfx::Pixels early = Frame({brush.get()}, std::string(k.name) + "_0.5");
    brush->UpdateFrame(1.5f);
    const gw::gfx::Pixels late = Frame({brush.get()}, std::string(k.name) + "_1.5");
    // Unpainted columns, away from the soft edge of the mask, are the picture's.
    EXPECT_LE(MaxDiffIn(early, picture, kPainted + 4, kSize), 2);
    EXPECT_LE(MaxDiffIn(late, picture, kPainted + 4, kSize), 2);
    // The painted part shows the effect, and it moves.
    EXPECT_GT(CountChanged(early, picture, 0, kPainted - 4, 6), 40);
    EXPECT_GT(CountChanged(early, late, 0, kPainted - 4, 6), 40);
  }
}

TEST_F(AreaFxRender, AFadedOutTimelineLeavesThePictureAlone) {
  const gw::gfx::Pixels picture = Frame({}, "picture");
  for (const KindCase& k : kKinds) {
    if (!k.scalesByIntensity) continue;
    SCOPED_TRACE(k.name);
    auto description = k.make(blobs_);
    // Envelopes far from the loop time 0: intensity 0.
    description->Timeline().mode.Set(2);
    ASSERT_TRUE(description->Timeline().InsertEnvelope({100, 110, 102, 108}));
    auto brush = Brush(*description);
    brush->UpdateFrame(1.5f);
    brush->SetLoopTime(0);
    ASSERT_EQ(brush->Intensity(), 0.0f);
    const gw::gfx::Pixels p = Frame({brush.get()}, std::string(k.name) + "_faded");
    EXPECT_LE(MaxDiffIn(p, picture, 0, kSize), 2);
  }
}

TEST_F(AreaFxRender, ReadingTheSceneShowsWhatWasDrawnBeforeTheBrush) {
  // A white square across the mask's edge, drawn before the brush (later in the list).
  FakeObject square([&](DS_ABRender& r) { r.DrawTextured(gw::test::Quad(white_, 16, 24, 48, 40)); });
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    for (int reads : {0, 1}) {
      auto description = k.make(blobs_);
      description->readsScene.Load(reads);
      auto brush = Brush(*description);
      ASSERT_EQ(brush->NeedsSceneTexture(), reads == 1);
      brush->UpdateFrame(0.5f);
      const gw::gfx::Pixels p = Frame({brush.get(), &square}, std::string(k.name) + "_scene" + std::to_string(reads));
      // Unpainted: the square as drawn, whether the brush re-drew the scene or not.
      for (uint32_t x : {40u, 44u}) {
        const uint8_t* px = p.At(x, 32);
        EXPECT_GE(std::min({px[0], px[1], px[2]}), 250) << "x " << x << " reads " << reads;
      }
      const uint8_t* inside = p.At(22, 32);
      const int darkest = std::min({inside[0], inside[1], inside[2]});
      if (reads == 1 && k.keepsWhite) EXPECT_GE(darkest, 150) << "the effect sees the square";
      if (reads == 0 && k.opaqueInMask) EXPECT_LT(darkest, 150) << "the effect reads the picture only";
    }
  }
}

// A brush that would read the scene but draws nothing must not take the scene off the
// screen: alone, the frame would stay whatever the screen held before; under another reader,
// that reader would see a cleared target instead of the scene.
TEST_F(AreaFxRender, AReaderThatDrawsNothingLeavesTheSceneInPlace) {
  const gw::gfx::Pixels picture = Frame({}, "picture");
  FakeObject whiteOut([&](DS_ABRender& r) { r.DrawTextured(gw::test::Quad(white_, 0, 0, kSize, kSize)); });
  FakeObject square([&](DS_ABRender& r) { r.DrawTextured(gw::test::Quad(white_, 40, 8, 56, 24)); });
  struct Case {
    const char* name;
    std::function<std::unique_ptr<DS_FX_Constructor>()> make;
  } cases[] = {
      {"hidden_waterfall",
       [&] {
         auto fx = KindNamed("waterfall").make(blobs_);
         static_cast<DS_WaterfallFX&>(*fx).hidden.Load(1);
         return fx;
       }},
      {"pattern_without_picture",
       [] {
         auto fx = std::make_unique<DS_PatternBrush>();
         fx->pattern.Load({u"C:\\test\\missing.png", 7});
         fx->patternScale.Set(100);
         return std::unique_ptr<DS_FX_Constructor>(std::move(fx));
       }},
  };
  auto waves = KindNamed("waves").make(blobs_);
  waves->readsScene.Load(1);
  auto reader = Brush(*waves);
  reader->UpdateFrame(0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto description = c.make();
    description->readsScene.Load(1);
    auto brush = Brush(*description);
    brush->UpdateFrame(0.5f);
    EXPECT_FALSE(brush->NeedsSceneTexture());

    Frame({&whiteOut}, std::string(c.name) + "_before");  // the screen holds white
    const gw::gfx::Pixels alone = Frame({brush.get(), &square}, std::string(c.name) + "_alone");
    // The picture and the square drawn before the brush, nothing of the white screen.
    EXPECT_LE(MaxDiff(alone, picture, 12, 40), 2);
    EXPECT_LE(MaxDiff(alone, picture, 48, 48), 2);
    EXPECT_GE(alone.At(48, 16)[1], 250);

    // Under a working reader (first in the list, drawn last): the unpainted half of its
    // re-drawn scene is the picture, not a cleared target.
    const gw::gfx::Pixels under = Frame({reader.get(), brush.get()}, std::string(c.name) + "_under_reader");
    EXPECT_LE(MaxDiffIn(under, picture, kPainted + 4, kSize), 2);
  }
}

}  // namespace
