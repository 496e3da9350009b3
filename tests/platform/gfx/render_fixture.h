#pragma once
// A headless GL device for render tests. Where no EGL/GL 3.3 implementation exists the tests
// are skipped with the reason; with GW_REQUIRE_RENDER=1 (CI) they fail instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gl/gl_devices.h"
#include "platform/gfx/image_compare.h"
#include "platform/gfx/png_capture.h"

namespace gw::gfx::test {

// Where rendered frames are written to be looked at: <build>/gfx_render (CTest sets
// GW_BINARY_DIR to the build folder), else a folder in the temporary directory.
inline std::filesystem::path RenderOutputFolder() {
  const char* dir = std::getenv("GW_BINARY_DIR");
  return dir ? std::filesystem::path(dir) / "gfx_render"
             : std::filesystem::temp_directory_path() / "glimwright_gfx_render";
}

class RenderTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kWidth = 64, kHeight = 64;

  void SetUp() override {
    gw::Error error;
    device_ = CreateHeadlessDevice(kWidth, kHeight, &error);
    if (!device_) {
      const char* require = std::getenv("GW_REQUIRE_RENDER");
      if (require && std::string(require) == "1") FAIL() << "no headless GL device: " << error.message;
      GTEST_SKIP() << "no headless GL device, render test skipped: " << error.message;
    }
  }

  Device& dev() { return *device_; }

  // The back buffer (or `target`) as RGBA8, also written to RenderOutputFolder()/<name>.png.
  Pixels Read(const std::string& name, const TexturePtr& target = nullptr) {
    Pixels p;
    EXPECT_TRUE(dev().ReadPixels(target, &p));
    const std::filesystem::path folder = RenderOutputFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    WritePng((folder / (name + ".png")).string(), p, nullptr);
    return p;
  }

  // A texture from 0xAARRGGBB texels, top row first.
  TexturePtr MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
    TextureDesc desc;
    desc.width = w;
    desc.height = h;
    TextureLevelData level{argb.data(), 0};
    gw::Error error;
    TexturePtr t = dev().CreateTexture(desc, {&level, 1}, false, &error);
    EXPECT_TRUE(t) << error.message;
    return t;
  }

  // Ortho projection in target pixels, (0, 0) top-left, y down.
  void PixelProjection(uint32_t w = kWidth, uint32_t h = kHeight) {
    dev().SetTransform(TransformKind::Projection,
                       gw::MatrixOrthoOffCenterLH(0, float(w), float(h), 0, -5000, 5000));
  }

  // A textured quad laid out as the background quad is: a strip bottom-left, top-left,
  // bottom-right, top-right, with v = 0 at the top edge.
  void DrawQuad(float x0, float y0, float x1, float y1) {
    const VertexPT v[4] = {{x0, y1, 0, 0, 1}, {x0, y0, 0, 0, 0}, {x1, y1, 0, 1, 1}, {x1, y0, 0, 1, 0}};
    dev().DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, kVertexPT);
  }

  // A pre-transformed quad of one colour over target pixels [x0, x1) × [y0, y1), colour and
  // alpha taken from the vertices (as the fade overlay draws); stage 0 is left as it was.
  void DrawColorQuad(float x0, float y0, float x1, float y1, uint32_t argb) {
    const TextureStageState saved = dev().State().stages[0];
    TextureStageState s = saved;
    s.colorOp = s.alphaOp = TextureOp::SelectArg1;
    s.colorArg1 = s.alphaArg1 = TextureArg::Diffuse;
    dev().SetTextureStage(0, s);
    const VertexRhwC v[4] = {{x0, y1, 0, 1, argb}, {x0, y0, 0, 1, argb}, {x1, y1, 0, 1, argb}, {x1, y0, 0, 1, argb}};
    dev().DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, kVertexRhwC);
    dev().SetTextureStage(0, saved);
  }

  std::unique_ptr<Device> device_;
};

// Expects the pixel at (x, y) to be within `tol` of (r, g, b, a) per channel.
inline ::testing::AssertionResult PixelNear(const Pixels& p, uint32_t x, uint32_t y, int r, int g, int b, int a,
                                            int tol = 3) {
  const uint8_t* px = p.At(x, y);
  const int want[4] = {r, g, b, a};
  for (int i = 0; i < 4; ++i)
    if (std::abs(px[i] - want[i]) > tol)
      return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << int(px[0]) << ", "
                                           << int(px[1]) << ", " << int(px[2]) << ", " << int(px[3])
                                           << "), expected (" << r << ", " << g << ", " << b << ", " << a << ")";
  return ::testing::AssertionSuccess();
}

// Compares a frame with tests/platform/gfx/reference/<name>.png: at most `maxFraction` of the
// pixels may differ by more than `tolerance` in a channel. On failure the frame and the
// difference picture are written to <build>/gfx_render/. GW_UPDATE_REFERENCES=1 rewrites the
// reference instead (a deliberate step: look at the new picture before committing it).
inline ::testing::AssertionResult MatchesReference(const Pixels& actual, const std::string& name, int tolerance = 5,
                                                   double maxFraction = 0.001) {
  const std::filesystem::path reference =
      std::filesystem::path(__FILE__).parent_path() / "reference" / (name + ".png");
  const char* update = std::getenv("GW_UPDATE_REFERENCES");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(reference.parent_path());
    gw::Error error;
    if (!WritePng(reference.string(), actual, &error)) return ::testing::AssertionFailure() << error.message;
    return ::testing::AssertionSuccess() << "reference rewritten";
  }
  Pixels expected;
  gw::Error error;
  if (!ReadPng(reference.string(), &expected, &error))
    return ::testing::AssertionFailure() << "no reference image: " << error.message;
  const ImageDifference d = CompareImages(actual, expected, tolerance);
  if (d.sameSize && d.fractionOver <= maxFraction) return ::testing::AssertionSuccess();
  const std::filesystem::path out = RenderOutputFolder();
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  WritePng((out / (name + "_actual.png")).string(), actual, nullptr);
  if (d.sameSize) WritePng((out / (name + "_difference.png")).string(), d.picture, nullptr);
  return ::testing::AssertionFailure() << name << ": " << (d.sameSize ? "" : "size differs; ") << d.pixelsOver
                                       << " pixels over tolerance " << tolerance << " (largest difference "
                                       << d.largest << "); see " << out.string();
}

}  // namespace gw::gfx::test
