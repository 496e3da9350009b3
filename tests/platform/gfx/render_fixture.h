#pragma once
// The device tests' fixture: a 64 × 64 headless GL device (failed or skipped as
// support/render_device.h says when there is none) and drawing helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "support/frames.h"
#include "support/reference_image.h"
#include "support/render_device.h"
#include "support/test_pictures.h"

namespace gw::gfx::test {

using gw::test::MatchesReference;

class RenderTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kWidth = 64, kHeight = 64;

  void SetUp() override {
    device_ = gw::test::HeadlessDevice(kWidth, kHeight);
  }

  Device& dev() { return *device_; }

  // The back buffer (or `target`) as RGBA8, also written to <build>/gfx_render/<name>.png.
  Pixels Read(const std::string& name, const TexturePtr& target = nullptr) {
    return gw::test::ReadFrame(dev(), "gfx_render", name, target);
  }

  // A texture from 0xAARRGGBB texels, top row first.
  TexturePtr MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
    return gw::test::MakeTexture(dev(), w, h, argb);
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

}  // namespace gw::gfx::test
