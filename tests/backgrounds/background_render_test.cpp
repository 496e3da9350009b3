// The plain background drawn on the headless GL device and checked on pixels: placement
// modes with their border bars, the fade overlay, the scene-texture chain and depth
// offsets. Every frame is also written to <build>/backgrounds_render/<name>.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "background_fixture.h"
#include "platform/gfx/gl/gl_devices.h"
#include "platform/gfx/png_capture.h"
#include "slideshow/placement.h"

namespace gw::test {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;
constexpr uint32_t kNavy = 0xFF000080u, kWhite = 0xFFFFFFFFu, kBorder = 0xFF808000u;

class BackgroundRenderTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kSize = 64;

  void SetUp() override {
    gw::Error error;
    device_ = gfx::CreateHeadlessDevice(kSize, kSize, &error);
    if (!device_) {
      const char* require = std::getenv("GW_REQUIRE_RENDER");
      if (require && std::string(require) == "1") FAIL() << "no headless GL device: " << error.message;
      GTEST_SKIP() << "no headless GL device: " << error.message;
    }
    source_ = std::make_unique<FakePictureSource>(*device_);
    source_->AddSolid(kDefaultBorder, 4, 4, kBorder);
    scope_ = std::make_unique<CurrentScope>(device_.get(), &view_, source_.get());
    white_ = FakePictureSource::MakeTexture(*device_, 1, 1, {kWhite});
    red_ = FakePictureSource::MakeTexture(*device_, 1, 1, {kRed});
  }

  // A background showing `w` × `h` texels: left half red, right half green.
  std::unique_ptr<DS_2D_Light> Start(uint32_t w, uint32_t h, int mode) {
    std::vector<uint32_t> texels(size_t{w} * h);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) texels[size_t{y} * w + x] = x < w / 2 ? kRed : kGreen;
    source_->Add(kDefaultPicture, w, h, texels);
    return StartWithPicture(mode);
  }
  std::unique_ptr<DS_2D_Light> StartWithPicture(int mode) {
    auto bg = std::make_unique<DS_2D_Light>();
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

  gfx::Pixels Read(const std::string& name) {
    gfx::Pixels p;
    EXPECT_TRUE(device_->ReadPixels(nullptr, &p));
    const char* dir = std::getenv("GW_BINARY_DIR");
    const auto folder = std::filesystem::path(dir ? dir : ".") / "backgrounds_render";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    gfx::WritePng((folder / (name + ".png")).string(), p, nullptr);
    return p;
  }

  std::unique_ptr<gfx::Device> device_;
  ScreenView view_;
  std::unique_ptr<FakePictureSource> source_;
  std::unique_ptr<CurrentScope> scope_;
  gfx::TexturePtr white_, red_;
};

::testing::AssertionResult Is(const gfx::Pixels& p, uint32_t x, uint32_t y, uint32_t argb, int tol = 4) {
  const int want[3] = {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
  const uint8_t* px = p.At(x, y);
  for (int i = 0; i < 3; ++i)
    if (std::abs(px[i] - want[i]) > tol)
      return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << int(px[0]) << ", "
                                           << int(px[1]) << ", " << int(px[2]) << "), expected (" << want[0]
                                           << ", " << want[1] << ", " << want[2] << ")";
  return ::testing::AssertionSuccess();
}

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
    for (const auto& probe : c.probes) EXPECT_TRUE(Is(p, probe.x, probe.y, probe.argb)) << c.name;
  }
}

TEST_F(BackgroundRenderTest, FitOfATallPictureHasBarsLeftAndRight) {
  auto bg = Start(16, 32, gw::kPlaceFit);  // 32 × 64 at x = 16
  Frame(*bg, {});
  const gfx::Pixels p = Read("placement_fit_tall");
  EXPECT_TRUE(Is(p, 13, 32, kBorder));
  EXPECT_TRUE(Is(p, 18, 32, kRed));
  EXPECT_TRUE(Is(p, 45, 32, kGreen));
  EXPECT_TRUE(Is(p, 50, 32, kBorder));
}

TEST_F(BackgroundRenderTest, FadeOverlayDarkensByItsAlpha) {
  source_->AddSolid(kDefaultPicture, 64, 64, kWhite);
  auto bg = StartWithPicture(gw::kPlaceFit);
  for (int alpha : {0, 64, 128, 191, 255}) {
    Frame(*bg, {}, alpha);
    const gfx::Pixels p = Read("fade_" + std::to_string(alpha));
    const int expected = 255 - alpha;
    const uint32_t grey = 0xFF000000u | uint32_t(expected) * 0x010101u;
    EXPECT_TRUE(Is(p, 10, 10, grey, 3)) << "alpha " << alpha;
    EXPECT_TRUE(Is(p, 60, 50, grey, 3)) << "alpha " << alpha;
  }
  // The overlay leaves the state as it found it: the next frame without it is white.
  Frame(*bg, {});
  EXPECT_TRUE(Is(Read("fade_after"), 32, 32, kWhite));
}

TEST_F(BackgroundRenderTest, OneReaderSeesWhatWasDrawnBeforeIt) {
  source_->AddSolid(kDefaultPicture, 64, 64, kNavy);
  auto bg = StartWithPicture(gw::kPlaceFit);
  // A white square at the top left, then a reader that draws the scene mirrored left to right.
  FakeObject square([&](DS_ABRender& r) { r.DrawTextured(Quad(white_, 8, 8, 24, 24)); });
  FakeObject mirror([&](DS_ABRender& r) { r.DrawTextured(Quad(r.SceneTexture(), 0, 0, 64, 64, 1, 0, 0, 1)); },
                    true);
  Frame(*bg, {&mirror, &square});
  const gfx::Pixels p = Read("chain_one_reader");
  EXPECT_TRUE(Is(p, 48, 16, kWhite)) << "the square, seen through the reader";
  EXPECT_TRUE(Is(p, 16, 16, kNavy)) << "the square itself went into the scene texture";
  EXPECT_TRUE(Is(p, 48, 48, kNavy));
}

TEST_F(BackgroundRenderTest, TwoReadersEachSeeEverythingBeforeThem) {
  source_->AddSolid(kDefaultPicture, 64, 64, kNavy);
  auto bg = StartWithPicture(gw::kPlaceFit);
  // Drawn in this order: white square, mirror left-right, red square, mirror top-bottom.
  FakeObject white([&](DS_ABRender& r) { r.DrawTextured(Quad(white_, 8, 8, 24, 24)); });
  FakeObject mirrorX([&](DS_ABRender& r) { r.DrawTextured(Quad(r.SceneTexture(), 0, 0, 64, 64, 1, 0, 0, 1)); },
                     true);
  FakeObject red([&](DS_ABRender& r) { r.DrawTextured(Quad(red_, 8, 40, 24, 56)); });
  FakeObject mirrorY([&](DS_ABRender& r) { r.DrawTextured(Quad(r.SceneTexture(), 0, 0, 64, 64, 0, 1, 1, 0)); },
                     true);
  Frame(*bg, {&mirrorY, &red, &mirrorX, &white});
  const gfx::Pixels p = Read("chain_two_readers");
  EXPECT_TRUE(Is(p, 48, 48, kWhite)) << "white: mirrored twice";
  EXPECT_TRUE(Is(p, 16, 16, kRed)) << "red: mirrored once";
  EXPECT_TRUE(Is(p, 48, 16, kNavy));
  EXPECT_TRUE(Is(p, 16, 48, kNavy));
}

TEST_F(BackgroundRenderTest, DepthOffsetsGiveParallax) {
  source_->AddSolid(kDefaultPicture, 64, 64, kNavy);
  auto bg = StartWithPicture(gw::kPlaceFit);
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
    EXPECT_TRUE(Is(p, left, 32, kWhite)) << "depth " << c.depth;
    EXPECT_TRUE(Is(p, right - 1, 32, kWhite)) << "depth " << c.depth;
    EXPECT_TRUE(Is(p, left - 1, 32, kNavy)) << "depth " << c.depth;
    EXPECT_TRUE(Is(p, right, 32, kNavy)) << "depth " << c.depth;
  }
  // The picture itself moved: the camera looks past its left edge, where the frame is black.
  EXPECT_TRUE(Is(Read("depth_picture"), 3, 32, 0xFF000000u));
}

}  // namespace
}  // namespace gw::test
