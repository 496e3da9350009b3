// The plain background drawn on the headless GL device and checked on pixels: placement
// modes with their border bars, the fade overlay, the scene-texture chain and depth
// offsets. Every frame is also written to <build>/backgrounds_render/<name>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "background_fixture.h"
#include "backgrounds/effect_reference.h"
#include "doc/store/ds_hlsl_effect_file.h"
#include "platform/effect/effect.h"
#include "slideshow/placement.h"
#include "support/frames.h"
#include "support/render_device.h"

namespace gw::test {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;
constexpr uint32_t kNavy = 0xFF000080u, kWhite = 0xFFFFFFFFu, kBorder = 0xFF808000u;

class BackgroundRenderTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kSize = 64;

  void SetUp() override {
    device_ = HeadlessDevice(kSize, kSize);
    if (!device_) return;
    pictures_ = std::make_unique<TestStore>(*device_);
    scope_ = std::make_unique<CurrentScope>(device_.get(), &view_, &pictures_->store);
    border_ = pictures_->AddSolid(4, 4, kBorder);
    white_ = MakeTexture(*device_, 1, 1, {kWhite});
    red_ = MakeTexture(*device_, 1, 1, {kRed});
  }

  // A background showing `w` × `h` texels: left half red, right half green.
  std::unique_ptr<DS_2D_Light> Start(uint32_t w, uint32_t h, int mode) {
    std::vector<uint32_t> texels(size_t{w} * h);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) texels[size_t{y} * w + x] = x < w / 2 ? kRed : kGreen;
    return StartWithPicture(pictures_->Add(w, h, texels), mode);
  }
  std::unique_ptr<DS_2D_Light> StartWithPicture(const ResourceKey& picture, int mode) {
    auto bg = std::make_unique<DS_2D_Light>();
    bg->picture.Load(picture);
    bg->camera.borderPicture = BorderKey(border_);
    bg->CreateDeviceObjects();
    bg->SetPicturePosition(mode);
    bg->SetScreenSize(kSize, kSize);
    bg->PrepareDeviceState();
    return bg;
  }

  void Frame(DS_2D_Light& bg, std::vector<SceneDrawable*> objects, int overlayAlpha = -1) {
    int readers = 0;
    for (SceneDrawable* o : objects) readers += o->NeedsSceneTexture() ? 1 : 0;
    device_->BeginScene();
    if (readers > 0) bg.BeginSceneTexture();
    bg.DrawBackground(false);
    bg.DrawObjects(objects, readers);
    bg.EndFrame(false);
    if (overlayAlpha >= 0) bg.DrawOverlay(Overlay(kSize, kSize, static_cast<uint8_t>(overlayAlpha)));
    device_->EndScene();
  }

  gfx::Pixels Read(const std::string& name) { return ReadFrame(*device_, "backgrounds_render", name); }

  // Destroyed scope first, then the store, device last.
  std::unique_ptr<gfx::Device> device_;
  ScreenView view_;
  std::unique_ptr<TestStore> pictures_;
  std::unique_ptr<CurrentScope> scope_;
  ResourceKey border_;
  gfx::TexturePtr white_, red_;
};

struct PlacementCase {
  const char* name;
  int mode;
  // Probes: pixel and expected colour.
  struct Probe {
    uint32_t x, y, argb;
  } probes[6];
};

TEST_F(BackgroundRenderTest, PictureIsPlacedByEachModeWithBorderBars) {
  // A 32 × 16 picture on a 64 × 64 target.
  const PlacementCase cases[] = {
      // The whole target, distorted.
      {"stretch", gw::kPlaceStretch, {{2, 2, kRed}, {29, 61, kRed}, {34, 2, kGreen}, {61, 61, kGreen},
                                      {16, 32, kRed}, {48, 32, kGreen}}},
      // 64 × 32 at y = 16: bars above and below.
      {"fit", gw::kPlaceFit, {{2, 2, kBorder}, {61, 14, kBorder}, {2, 18, kRed}, {61, 45, kGreen},
                              {2, 49, kBorder}, {61, 61, kBorder}}},
      // 128 × 64 at x = -32: the middle half of the picture, no bars.
      {"fill", gw::kPlaceFill, {{2, 2, kRed}, {29, 61, kRed}, {34, 2, kGreen}, {61, 61, kGreen},
                                {16, 32, kRed}, {48, 32, kGreen}}},
  };
  for (const PlacementCase& c : cases) {
    auto bg = Start(32, 16, c.mode);
    Frame(*bg, {});
    const gfx::Pixels p = Read(std::string("placement_") + c.name);
    for (const auto& probe : c.probes) EXPECT_TRUE(PixelIs(p, probe.x, probe.y, probe.argb)) << c.name;
  }
}

TEST_F(BackgroundRenderTest, FitOfATallPictureHasBarsLeftAndRight) {
  auto bg = Start(16, 32, gw::kPlaceFit);  // 32 × 64 at x = 16
  Frame(*bg, {});
  const gfx::Pixels p = Read("placement_fit_tall");
  EXPECT_TRUE(PixelIs(p, 13, 32, kBorder));
  EXPECT_TRUE(PixelIs(p, 18, 32, kRed));
  EXPECT_TRUE(PixelIs(p, 45, 32, kGreen));
  EXPECT_TRUE(PixelIs(p, 50, 32, kBorder));
}

TEST_F(BackgroundRenderTest, FadeOverlayDarkensByItsAlpha) {
  auto bg = StartWithPicture(pictures_->AddSolid(64, 64, kWhite), gw::kPlaceFit);
  for (int alpha : {0, 64, 128, 191, 255}) {
    Frame(*bg, {}, alpha);
    const gfx::Pixels p = Read("fade_" + std::to_string(alpha));
    const int expected = 255 - alpha;
    const uint32_t grey = 0xFF000000u | uint32_t(expected) * 0x010101u;
    EXPECT_TRUE(PixelIs(p, 10, 10, grey, 3)) << "alpha " << alpha;
    EXPECT_TRUE(PixelIs(p, 60, 50, grey, 3)) << "alpha " << alpha;
  }
  // The overlay leaves the state as it found it: the next frame without it is white.
  Frame(*bg, {});
  EXPECT_TRUE(PixelIs(Read("fade_after"), 32, 32, kWhite));
}

TEST_F(BackgroundRenderTest, OneReaderSeesWhatWasDrawnBeforeIt) {
  auto bg = StartWithPicture(pictures_->AddSolid(64, 64, kNavy), gw::kPlaceFit);
  // A white square at the top left, then a reader that draws the scene mirrored left to right.
  FakeObject square([&](DS_ABRender& r) { r.DrawTextured(Quad(white_, 8, 8, 24, 24)); });
  FakeObject mirror([&](DS_ABRender& r) { r.DrawTextured(Quad(r.SceneTexture(), 0, 0, 64, 64, 1, 0, 0, 1)); },
                    true);
  Frame(*bg, {&mirror, &square});
  const gfx::Pixels p = Read("chain_one_reader");
  EXPECT_TRUE(PixelIs(p, 48, 16, kWhite)) << "the square, seen through the reader";
  EXPECT_TRUE(PixelIs(p, 16, 16, kNavy)) << "the square itself went into the scene texture";
  EXPECT_TRUE(PixelIs(p, 48, 48, kNavy));
}

TEST_F(BackgroundRenderTest, TwoReadersEachSeeEverythingBeforeThem) {
  auto bg = StartWithPicture(pictures_->AddSolid(64, 64, kNavy), gw::kPlaceFit);
  // Drawn in this order: white square, mirror left-right, red square, mirror top-bottom.
  FakeObject white([&](DS_ABRender& r) { r.DrawTextured(Quad(white_, 8, 8, 24, 24)); });
  FakeObject mirrorX([&](DS_ABRender& r) { r.DrawTextured(Quad(r.SceneTexture(), 0, 0, 64, 64, 1, 0, 0, 1)); },
                     true);
  FakeObject red([&](DS_ABRender& r) { r.DrawTextured(Quad(red_, 8, 40, 24, 56)); });
  FakeObject mirrorY([&](DS_ABRender& r) { r.DrawTextured(Quad(r.SceneTexture(), 0, 0, 64, 64, 0, 1, 1, 0)); },
                     true);
  Frame(*bg, {&mirrorY, &red, &mirrorX, &white});
  const gfx::Pixels p = Read("chain_two_readers");
  EXPECT_TRUE(PixelIs(p, 48, 48, kWhite)) << "white: mirrored twice";
  EXPECT_TRUE(PixelIs(p, 16, 16, kRed)) << "red: mirrored once";
  EXPECT_TRUE(PixelIs(p, 48, 16, kNavy));
  EXPECT_TRUE(PixelIs(p, 16, 48, kNavy));
}

TEST_F(BackgroundRenderTest, DepthOffsetsGiveParallax) {
  auto bg = StartWithPicture(pictures_->AddSolid(64, 64, kNavy), gw::kPlaceFit);
  // The camera looks 8 texels left of the centre: the picture moves 8 pixels right and
  // so does an object in its plane; one at depth 50 moves twice as far, one at 200 half.
  view_.SetCameraTransform(true, {24, 32, 0});
  struct Case {
    unsigned depth;
    float shift;
  };
  for (const Case c : {Case{100, 8}, Case{50, 16}, Case{200, 4}}) {
    FakeObject square([&](DS_ABRender& r) { r.DrawTextured(Quad(white_, 8, 24, 24, 40)); }, false, c.depth);
    Frame(*bg, {&square});
    const gfx::Pixels p = Read("depth_" + std::to_string(c.depth));
    const uint32_t left = uint32_t(8 + c.shift), right = uint32_t(24 + c.shift);
    EXPECT_TRUE(PixelIs(p, left, 32, kWhite)) << "depth " << c.depth;
    EXPECT_TRUE(PixelIs(p, right - 1, 32, kWhite)) << "depth " << c.depth;
    EXPECT_TRUE(PixelIs(p, left - 1, 32, kNavy)) << "depth " << c.depth;
    EXPECT_TRUE(PixelIs(p, right, 32, kNavy)) << "depth " << c.depth;
  }
  // The picture itself moved: the camera looks past its left edge, where the frame is black.
  EXPECT_TRUE(PixelIs(Read("depth_picture"), 3, 32, 0xFF000000u));
}

TEST_F(BackgroundRenderTest, HeatDistortionReadsTheSceneThroughTheRenderer) {
  auto bg = StartWithPicture(pictures_->AddSolid(64, 64, kNavy), gw::kPlaceFit);
  DS_HLSLEffectFile link(u"common_res.dll", 63);
  std::shared_ptr<effect::Effect> heat;
  ASSERT_TRUE(AcquireEffect(heat, link));
  // A quad over the whole picture in a vertex buffer, drawn as a strip.
  MeshGeometry quad;
  quad.vertices = device_->CreateVertexBuffer(4 * sizeof(gfx::VertexPT), gfx::BufferUsage::Static);
  const gfx::VertexPT v[4] = {{0, 64, 0, 0, 1}, {0, 0, 0, 0, 0}, {64, 64, 0, 1, 1}, {64, 0, 0, 1, 0}};
  std::memcpy(quad.vertices->Lock(), v, sizeof v);
  quad.vertices->Unlock();
  quad.primitive = gfx::PrimitiveType::TriangleStrip;
  quad.primitiveCount = 2;
  const gfx::TexturePtr bump = MakeTexture(*device_, 1, 1, {0xFFFFFFFFu});  // pushes right and down

  FakeObject square([&](DS_ABRender& r) { r.DrawTextured(Quad(white_, 16, 16, 32, 32)); });
  FakeObject haze([&](DS_ABRender& r) {
    heat->SetTexture("SceneTex", r.SceneTexture());
    heat->SetTexture("Bumpmap", bump);
    heat->SetFloat("stenght", 8.0f / 64);  // eight pixels
    heat->SetTechnique("BumpmapDistortLow2");
    r.DrawWithEffect(quad, heat.get());
  }, true);
  Frame(*bg, {&haze, &square});
  const gfx::Pixels p = Read("heat_haze");
  // Each pixel shows the scene 8 pixels right and down of it: the square moves up-left.
  EXPECT_TRUE(PixelIs(p, 10, 10, kWhite));
  EXPECT_TRUE(PixelIs(p, 22, 22, kWhite));
  EXPECT_TRUE(PixelIs(p, 26, 26, kNavy));
  EXPECT_TRUE(PixelIs(p, 40, 40, kNavy));
}

// The background a show gets by default: the built-in pack's picture 5 with its border 6.
TEST(BackgroundDefaultPicture, BuiltInPictureIsFittedWithBorders) {
  auto device = HeadlessDevice(192, 192);
  if (!device) return;
  ScreenView view;
  TestStore store(*device);
  CurrentScope scope(device.get(), &view, &store.store);
  DS_2D_Light bg;
  bg.CreateDeviceObjects();
  bg.SetScreenSize(192, 192);
  bg.PrepareDeviceState();
  ASSERT_TRUE(bg.PictureTexture()) << "the pack carries picture 5";
  EXPECT_EQ(bg.PictureWidth(), 1024u);
  EXPECT_EQ(bg.PictureHeight(), 576u);
  ASSERT_TRUE(view.BorderTexture()) << "the pack carries border 6";

  device->BeginScene();
  bg.DrawBackground(false);
  bg.EndFrame(false);
  device->EndScene();
  const gfx::Pixels p = ReadFrame(*device, "backgrounds_render", "default_picture");
  ASSERT_EQ(p.height, 192u);

  // Fit: 192 × 108 at y = 42. The bars are dark; the picture has light and variety.
  auto brightness = [&](uint32_t y0, uint32_t y1, int* spread) {
    long sum = 0;
    int lo = 255 * 3, hi = 0;
    for (uint32_t y = y0; y < y1; ++y)
      for (uint32_t x = 0; x < 192; ++x) {
        const uint8_t* px = p.At(x, y);
        const int v = px[0] + px[1] + px[2];
        sum += v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    if (spread) *spread = hi - lo;
    return sum / (3.0 * 192 * (y1 - y0));
  };
  int spread = 0;
  const double picture = brightness(44, 148, &spread);
  EXPECT_LT(brightness(0, 40, nullptr), 40.0);
  EXPECT_LT(brightness(152, 192, nullptr), 40.0);
  EXPECT_GT(picture, brightness(0, 40, nullptr) + 10);
  EXPECT_GT(spread, 60);
}

}  // namespace
}  // namespace gw::test
