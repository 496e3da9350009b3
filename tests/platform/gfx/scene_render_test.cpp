// A small frame drawn the way a slide draws: the picture through the ortho projection into a
// scene target, a lake that mirrors it with bump-environment mapping, additive particles from
// an indexed buffer, and a fade overlay — compared with a reference image.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render_fixture.h"

namespace gw::gfx::test {
namespace {

// A frame large enough to judge by eye.
class SceneTest : public RenderTest {
 protected:
  void SetUp() override {
    device_ = gw::test::HeadlessDevice(kSceneWidth, kSceneHeight);
  }
  static constexpr uint32_t kSceneWidth = 192, kSceneHeight = 128;
};

TexturePtr Picture(Device& d) {
  // 64 × 48: a sky gradient above green hills, with a dark sun disc near the top left.
  std::vector<uint32_t> px(64 * 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool hill = y > 30 + 4 * std::sin(x * 0.2);
      uint32_t r = hill ? 40 : 90 + y * 2, g = hill ? 120 + (x & 7) * 4 : 140 + y * 2, b = hill ? 40 : 230;
      if ((x - 14) * (x - 14) + (y - 10) * (y - 10) < 30) r = 250, g = 220, b = 90;
      px[y * 64 + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  TextureLevelData level{px.data(), 0};
  return d.CreateTexture({64, 48}, {&level, 1}, false, nullptr);
}

TexturePtr Ripples(Device& d) {
  std::vector<int8_t> px(32 * 32 * 2);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      px[(y * 32 + x) * 2] = static_cast<int8_t>(100 * std::sin(y * 0.8));
      px[(y * 32 + x) * 2 + 1] = static_cast<int8_t>(100 * std::cos(x * 0.6));
    }
  TextureDesc desc{32, 32, TextureFormat::V8U8};
  TextureLevelData level{px.data(), 0};
  return d.CreateTexture(desc, {&level, 1}, false, nullptr);
}

TexturePtr Spark(Device& d) {
  std::vector<uint32_t> px(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float r = std::hypot(x - 7.5f, y - 7.5f) / 8;
      const auto a = static_cast<uint32_t>(255 * std::max(0.0f, 1 - r));
      px[y * 16 + x] = a << 24 | 0xFFFFFF;
    }
  TextureLevelData level{px.data(), 0};
  return d.CreateTexture({16, 16}, {&level, 1}, true, nullptr);
}

TEST_F(SceneTest, SlideFrameMatchesReference) {
  Device& d = dev();
  const float W = kSceneWidth, H = kSceneHeight;
  gw::Error error;
  TexturePtr scene = d.CreateRenderTarget(kSceneWidth, kSceneHeight, &error);
  ASSERT_TRUE(scene) << error.message;
  TexturePtr picture = Picture(d), ripples = Ripples(d), spark = Spark(d);
  ASSERT_TRUE(picture && ripples && spark);

  // Fixed state of a slide.
  d.SetDepth({false, false});
  d.SetSampler(0, SamplerState::LinearMirror());
  d.SetBlend(BlendState::Alpha());
  d.SetTransform(TransformKind::Projection, gw::MatrixOrthoOffCenterLH(0, W, H, 0, -5000, 5000));

  // 1. The picture into the scene target, scaled from 64 × 48 to the target.
  ASSERT_TRUE(d.BeginScene());
  ASSERT_TRUE(d.SetRenderTarget(scene));
  d.Clear(kClearTarget, 0xFF000000);
  d.SetTexture(0, picture);
  d.SetTransform(TransformKind::World, gw::MatrixScaling(W / 64, H / 48, 1));
  DrawQuad(0, 0, 64, 48);
  d.SetTransform(TransformKind::World, gw::MatrixIdentity());

  // 2. To the screen: the scene above the water line, its mirror image below, rippled.
  ASSERT_TRUE(d.SetRenderTarget(nullptr));
  d.Clear(kClearTarget, 0xFF000000);
  d.SetTexture(0, scene);
  d.SetBlend(BlendState::Opaque());
  DrawQuad(0, 0, W, H);
  const float line = H * 0.75f;
  TextureStageState bump = TextureStageState::Default(0);
  bump.colorOp = TextureOp::BumpEnvMap;
  bump.bumpMatrix[0][0] = bump.bumpMatrix[1][1] = 0.02f;
  TextureStageState mirror = TextureStageState::Default(1);
  mirror.colorOp = mirror.alphaOp = TextureOp::SelectArg1;
  d.SetTextureStage(0, bump);
  d.SetTextureStage(1, mirror);
  d.SetTexture(0, ripples);
  d.SetTexture(1, scene);
  d.SetSampler(0, {Filter::Linear, Filter::Linear, Filter::None, Address::Wrap, Address::Wrap});
  d.SetSampler(1, SamplerState::LinearMirror());
  struct V {
    float x, y, z, u0, v0, u1, v1;
  };
  // Water from the line down shows the scene from the line upwards, flipped.
  const float vLine = line / H, vTop = 2 * vLine - 1;
  const V lake[4] = {{0, H, 0, 0, 2, 0, vTop}, {0, line, 0, 0, 0, 0, vLine}, {W, H, 0, 2, 2, 1, vTop}, {W, line, 0, 2, 0, 1, vLine}};
  d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, lake, kVertexPT2);
  d.SetTextureStage(0, TextureStageState::Default(0));
  d.SetTextureStage(1, TextureStageState::Default(1));
  d.SetTexture(1, nullptr);

  // 3. Additive sparks from an indexed buffer of quads.
  constexpr int kSparks = 5;
  VertexBufferPtr vb = d.CreateVertexBuffer(kSparks * 4 * sizeof(VertexPCT), BufferUsage::Dynamic);
  IndexBufferPtr ib = d.CreateIndexBuffer(kSparks * 6, BufferUsage::Static);
  auto* v = static_cast<VertexPCT*>(vb->Lock());
  auto* idx = static_cast<uint16_t*>(ib->Lock());
  for (int k = 0; k < kSparks; ++k) {
    const float cx = 40 + k * 28.0f, cy = 20 + (k % 2) * 16.0f, r = 6 + 2 * k;
    const uint32_t color = 0xC0000000u | (k % 2 ? 0xFFD080u : 0x80C0FFu);
    v[4 * k + 0] = {cx - r, cy + r, 0, color, 0, 1};
    v[4 * k + 1] = {cx - r, cy - r, 0, color, 0, 0};
    v[4 * k + 2] = {cx + r, cy + r, 0, color, 1, 1};
    v[4 * k + 3] = {cx + r, cy - r, 0, color, 1, 0};
    const uint16_t pattern[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) idx[6 * k + i] = static_cast<uint16_t>(4 * k + pattern[i]);
  }
  vb->Unlock();
  ib->Unlock();
  d.SetRaster({CullMode::None});
  d.SetBlend(BlendState::Additive());
  d.SetSampler(0, SamplerState::LinearClamp());
  d.SetTexture(0, spark);
  d.SetVertexSource(vb, kVertexPCT);
  d.SetIndices(ib);
  d.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 2 * kSparks);

  // 4. Fade overlay: a quarter of the way to black.
  d.SetBlend(BlendState::Alpha());
  DrawColorQuad(0, 0, W, H, 0x40000000);
  d.EndScene();
  ASSERT_EQ(d.Present(), DeviceStatus::Ok);

  const Pixels frame = Read("scene");
  EXPECT_TRUE(MatchesReference(frame, "slide_frame"));
  // Independent of the reference: the sun stays at the top left, the hills at the bottom of
  // the upper part, the lake below is darker blue-green and not empty.
  const uint8_t* sun = frame.At(42, 27);
  EXPECT_GT(sun[0], 150);
  EXPECT_GT(sun[1], 130);
  const uint8_t* hills = frame.At(100, 90);
  EXPECT_GT(hills[1], hills[0]);
  const uint8_t* water = frame.At(96, 120);
  EXPECT_GT(water[0] + water[1] + water[2], 60);
}

}  // namespace
}  // namespace gw::gfx::test
