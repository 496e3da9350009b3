// Headless render tests of the GL device: pixels read back and compared with tolerances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render_fixture.h"

namespace gw::gfx::test {
namespace {

// Colours written as 0xAARRGGBB, all fully opaque.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// Keeps the filters of a default SamplerState and clamps both axes, so texels at a quad's edges do
// not wrap in from the opposite side.
void SetPointSampling(Device& d, int stage = 0) {
  SamplerState s;
  s.addressU = s.addressV = Address::Clamp;
  d.SetSampler(stage, s);
}

TEST_F(RenderTest, TexturedQuadIsPlacedByTheOrthoProjectionInTargetPixels) {
  // 2 × 2 texture: red, green on the top row; blue, white below.
  TexturePtr tex = MakeTexture(2, 2, {kRed, kGreen, kBlue, kWhite});
  dev().Clear(kClearTarget | kClearDepth, 0xFF000000);
  PixelProjection();
  dev().SetDepth({false, false});
  dev().SetTexture(0, tex);
  SetPointSampling(dev());
  // The 32 × 32 quad covers [16, 48) × [8, 40), so each of the 2 × 2 texels covers 16 × 16 pixels.
  // The top row of texels spans y 8 to 23.
  DrawQuad(16, 8, 48, 40);
  Pixels p = Read("ortho_quad");

  EXPECT_TRUE(PixelNear(p, 20, 12, 255, 0, 0, 255));    // top-left texel at the top left
  EXPECT_TRUE(PixelNear(p, 44, 12, 0, 255, 0, 255));
  EXPECT_TRUE(PixelNear(p, 20, 36, 0, 0, 255, 255));
  EXPECT_TRUE(PixelNear(p, 44, 36, 255, 255, 255, 255));
  // Edges fall exactly on pixel boundaries: [16, 48) × [8, 40).
  EXPECT_TRUE(PixelNear(p, 15, 20, 0, 0, 0, 255));
  EXPECT_TRUE(PixelNear(p, 16, 20, 0, 0, 255, 255, 3) || PixelNear(p, 16, 20, 255, 0, 0, 255));
  EXPECT_TRUE(PixelNear(p, 47, 39, 255, 255, 255, 255));
  EXPECT_TRUE(PixelNear(p, 48, 20, 0, 0, 0, 255));
  EXPECT_TRUE(PixelNear(p, 20, 7, 0, 0, 0, 255));
  // y = 8 is the first covered row and y = 40 the first uncovered one, so the vertical edges land
  // on pixel boundaries as well.
  EXPECT_TRUE(PixelNear(p, 20, 8, 255, 0, 0, 255));
  EXPECT_TRUE(PixelNear(p, 20, 40, 0, 0, 0, 255));
}

TEST_F(RenderTest, BlendModes) {
  struct Case {
    const char* name;
    BlendState blend;
    int expectR, expectG;  // over a grey 64 background with source (200, 0, 0), alpha 128
  };
  // With a = 128/255 ≈ 0.502, alpha blending gives R = 200·0.502 + 64·0.498 ≈ 132 and G = 64·0.498
  // ≈ 32. Additive blending gives R ≈ 100 + 64 = 164 and leaves G at 64. OneOne gives 200 + 64 =
  // 264, clamped to 255. Opaque writes the source value, 200 and 0.
  const int s = 200, d = 64;
  const float a = 128 / 255.0f;
  const Case cases[] = {
      {"opaque", BlendState::Opaque(), s, 0},
      {"alpha", BlendState::Alpha(), int(std::lround(s * a + d * (1 - a))), int(std::lround(d * (1 - a)))},
      {"additive", BlendState::Additive(), std::min(255, int(std::lround(s * a + d))), d},
      {"one_one", BlendState::OneOne(), std::min(255, s + d), d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dev().Clear(kClearTarget, 0xFF404040);
    dev().SetDepth({false, false});
    dev().SetBlend(c.blend);
    DrawColorQuad(0, 0, 32, 32, 0x80C80000);  // red 200, alpha 128
    Pixels p = Read(std::string("blend_") + c.name);
    // The result's alpha is compared with itself, because it differs from one blend mode to the
    // next and is not under test here.
    EXPECT_TRUE(PixelNear(p, 10, 10, c.expectR, c.expectG, c.expectG, p.At(10, 10)[3], 2));
    EXPECT_TRUE(PixelNear(p, 40, 40, 64, 64, 64, 255, 1));  // outside: untouched
  }
}

// Two triangles: the left one clockwise on screen (y down), the right one counter-clockwise.
TEST_F(RenderTest, CullModesFollowScreenWinding) {
  struct Case {
    CullMode cull;
    bool leftDrawn, rightDrawn;
  };
  // Each case states which of the two triangles survives: culling counter-clockwise removes only
  // the right one, and culling clockwise removes only the left one.
  const Case cases[] = {{CullMode::None, true, true},
                        {CullMode::CounterClockwise, true, false},
                        {CullMode::Clockwise, false, true}};
  PixelProjection();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.cull));
    dev().Clear(kClearTarget, 0xFF000000);
    dev().SetDepth({false, false});
    dev().SetRaster({c.cull});
    // Left: top-left, top-right, bottom-left — clockwise on a y-down screen.
    const VertexPCT cw[3] = {{0, 0, 0, kWhite, 0, 0}, {30, 0, 0, kWhite, 0, 0}, {0, 30, 0, kWhite, 0, 0}};
    // Right: top-left, bottom-left, top-right — counter-clockwise.
    const VertexPCT ccw[3] = {{34, 0, 0, kWhite, 0, 0}, {34, 30, 0, kWhite, 0, 0}, {64, 0, 0, kWhite, 0, 0}};
    dev().DrawPrimitiveUP(PrimitiveType::TriangleList, 1, cw, kVertexPCT);
    dev().DrawPrimitiveUP(PrimitiveType::TriangleList, 1, ccw, kVertexPCT);
    Pixels p = Read("cull_" + std::to_string(static_cast<int>(c.cull)));
    // The triangles are white on a black clear, so a red channel above 128 means the triangle was
    // drawn.
    EXPECT_EQ(p.At(5, 5)[0] > 128, c.leftDrawn);
    EXPECT_EQ(p.At(39, 5)[0] > 128, c.rightDrawn);
  }
}

TEST_F(RenderTest, RenderTargetIsSampledWithVZeroAtItsTopRow) {
  gw::Error error;
  TexturePtr target = dev().CreateRenderTarget(32, 32, &error);
  ASSERT_TRUE(target) << error.message;
  ASSERT_TRUE(dev().SetRenderTarget(target));
  // TargetWidth reports the bound render target's width, not the back buffer's.
  EXPECT_EQ(dev().TargetWidth(), 32u);
  dev().Clear(kClearTarget, 0xFF000000);
  dev().SetDepth({false, false});
  // DrawColorQuad uses pre-transformed vertices, so these coordinates are already the target's own
  // pixels and no projection is needed yet.
  DrawColorQuad(0, 0, 32, 16, kRed);  // top half red, in the target's own pixels
  PixelProjection(32, 32);
  dev().SetTexture(0, MakeTexture(1, 1, {kGreen}));
  // The green 1 × 1 texture covers [0, 8) × [24, 32) through the 32 × 32 pixel projection set just
  // above.
  DrawQuad(0, 24, 8, 32);  // a green square at the bottom-left, through the projection

  // Read back directly: row 0 is the top.
  Pixels direct = Read("target_direct", target);
  EXPECT_TRUE(PixelNear(direct, 16, 2, 255, 0, 0, 255));
  EXPECT_TRUE(PixelNear(direct, 16, 30, 0, 0, 0, 255));
  EXPECT_TRUE(PixelNear(direct, 2, 30, 0, 255, 0, 255));

  // Now draw the target onto the back buffer with v = 0 at the quad's top edge.
  ASSERT_TRUE(dev().SetRenderTarget(nullptr));
  EXPECT_EQ(dev().TargetWidth(), kWidth);
  // A blue clear makes any pixel the full-screen quad fails to cover easy to spot.
  dev().Clear(kClearTarget, 0xFF0000FF);
  PixelProjection();
  dev().SetTexture(0, target);
  SetPointSampling(dev());
  // Each target texel becomes 2 × 2 screen pixels. Screen (32, 4) samples texel (16, 2), which is
  // red. Screen (4, 60) samples texel (2, 30), which is green. Matching these shows that v = 0
  // reads the target's top row, with no flip.
  DrawQuad(0, 0, 64, 64);
  Pixels p = Read("target_sampled");
  EXPECT_TRUE(PixelNear(p, 32, 4, 255, 0, 0, 255));   // top stays on top
  EXPECT_TRUE(PixelNear(p, 32, 60, 0, 0, 0, 255));
  EXPECT_TRUE(PixelNear(p, 4, 60, 0, 255, 0, 255));   // bottom-left stays bottom-left
  EXPECT_TRUE(PixelNear(p, 60, 60, 0, 0, 0, 255));
}

TEST_F(RenderTest, PretransformedVerticesIgnoreTransformsAndUseTargetPixels) {
  dev().Clear(kClearTarget, 0xFF000000);
  dev().SetDepth({false, false});
  // Both transforms are set to values that would visibly move or scale an untransformed quad, so
  // any effect they had would show up in the checks.
  dev().SetTransform(TransformKind::World, gw::MatrixScaling(5, 5, 5));
  dev().SetTransform(TransformKind::Projection, gw::MatrixTranslation(0.5f, 0.5f, 0));
  DrawColorQuad(10, 20, 30, 40, 0xFF00FF00);
  Pixels p = Read("pretransformed");
  // Pixels 10 and 29, 20 and 39 are the first and last covered ones. Pixels 9 and 30, 19 and 40
  // are the first uncovered ones just outside.
  EXPECT_TRUE(PixelNear(p, 10, 20, 0, 255, 0, 255));
  EXPECT_TRUE(PixelNear(p, 29, 39, 0, 255, 0, 255));
  EXPECT_TRUE(PixelNear(p, 9, 25, 0, 0, 0, 255));
  EXPECT_TRUE(PixelNear(p, 30, 25, 0, 0, 0, 255));
  EXPECT_TRUE(PixelNear(p, 15, 19, 0, 0, 0, 255));
  EXPECT_TRUE(PixelNear(p, 15, 40, 0, 0, 0, 255));
}

// Stage 0 holds a constant bump map and offsets stage 1's coordinates through the matrix;
// stage 1 shows an 8-texel ramp (texel k has grey 32 k).
TEST_F(RenderTest, BumpEnvironmentMappingOffsetsTheNextStage) {
  struct Case {
    int8_t du, dv;
    float m[2][2];
    int texelShift;  // expected shift in ramp texels
  };
  const Case cases[] = {
      {0, 0, {{0.25f, 0}, {0, 0.25f}}, 0},
      {127, 0, {{0.25f, 0}, {0, 0.25f}}, 2},     // u += du × m00
      {0, 127, {{0, 0}, {0.25f, 0}}, 2},         // u += dv × m10
      {127, 0, {{0, 0.5f}, {0, 0}}, 0},          // m01 moves v only: the ramp is constant in v
      {-128, 0, {{0.125f, 0}, {0, 0}}, -1},
  };
  std::vector<uint32_t> ramp;
  // Texel k has grey 32·k, so texel 7 is 224.
  for (uint32_t k = 0; k < 8; ++k) ramp.push_back(0xFF000000u | (32 * k) << 16 | (32 * k) << 8 | (32 * k));
  TexturePtr rampTex = MakeTexture(8, 1, ramp);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.du) << "," << int(c.dv));
    const int8_t bump[2] = {c.du, c.dv};
    TextureDesc desc;
    desc.width = desc.height = 1;
    desc.format = TextureFormat::V8U8;
    // A single V8U8 texel: two signed bytes, du and dv.
    TextureLevelData level{bump, 0};
    TexturePtr bumpTex = dev().CreateTexture(desc, {&level, 1}, false, nullptr);
    ASSERT_TRUE(bumpTex);

    dev().Clear(kClearTarget, 0xFF000000);
    dev().SetDepth({false, false});
    PixelProjection();
    TextureStageState s0 = TextureStageState::Default(0);
    s0.colorOp = TextureOp::BumpEnvMap;
    // Copies all 16 bytes of the 2 × 2 float matrix, so bumpMatrix must have the same [2][2] float
    // layout.
    std::memcpy(s0.bumpMatrix, c.m, sizeof c.m);
    TextureStageState s1 = TextureStageState::Default(1);
    s1.colorOp = TextureOp::SelectArg1;
    s1.alphaOp = TextureOp::SelectArg1;
    dev().SetTextureStage(0, s0);
    dev().SetTextureStage(1, s1);
    dev().SetTexture(0, bumpTex);
    dev().SetTexture(1, rampTex);
    SetPointSampling(dev(), 0);
    SetPointSampling(dev(), 1);
    // Position and two coordinate sets (28-byte vertices), as the lake mesh uses.
    struct V {
      float x, y, z, u0, v0, u1, v1;
    };
    // Both coordinate sets run 0 to 1 across the full 64 pixels, so each ramp texel covers 8
    // pixels. A shift of one texel is therefore 1/8 in u: du = 127 (about 1) times m00 = 0.25
    // gives 0.25, which is 2 texels, and −128 times 0.125 gives −1 texel.
    const V quad[4] = {{0, 64, 0, 0, 1, 0, 1}, {0, 0, 0, 0, 0, 0, 0}, {64, 64, 0, 1, 1, 1, 1}, {64, 0, 0, 1, 0, 1, 0}};
    dev().DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, kVertexPT2);
    Pixels p = Read("bump");
    for (int texel : {2, 4}) {
      // Pixel texel·8 + 4 is the centre of that texel, at x 20 and 36. The clamp keeps the
      // expected ramp index within 0 to 7, the same way the clamped sampler does.
      const int shown = std::clamp(texel + c.texelShift, 0, 7);
      EXPECT_TRUE(PixelNear(p, texel * 8 + 4, 32, 32 * shown, 32 * shown, 32 * shown, 255, 2)) << "texel " << texel;
    }
  }
}

TEST_F(RenderTest, TextureStageOperations) {
  // Texture (200, 100, 50, 255); diffuse (128, 255, 0, 255); texture factor alpha 128.
  struct Case {
    const char* name;
    TextureStageState stage;
    int r, g, b;
  };
  // Builds stage 0 from its defaults and overrides the colour and alpha operations together with
  // both of their arguments.
  auto stage = [](TextureOp cop, TextureArg c1, TextureArg c2, TextureOp aop, TextureArg a1, TextureArg a2) {
    TextureStageState s = TextureStageState::Default(0);
    s.colorOp = cop;
    s.colorArg1 = c1;
    s.colorArg2 = c2;
    s.alphaOp = aop;
    s.alphaArg1 = a1;
    s.alphaArg2 = a2;
    return s;
  };
  using O = TextureOp;
  using A = TextureArg;
  // Texture 0xFFC86432 is (200, 100, 50) and diffuse 0xFF80FF00 is (128, 255, 0). Modulate gives
  // 200·128/255 ≈ 100, 100·255/255 = 100 and 50·0 = 0. For the last case, alpha is 255·128/255 =
  // 128, and alpha blending over black halves (200, 100, 50) to (100, 50, 25).
  const Case cases[] = {
      {"select_texture", stage(O::SelectArg1, A::Texture, A::Diffuse, O::SelectArg1, A::Texture, A::Diffuse), 200, 100, 50},
      {"modulate", stage(O::Modulate, A::Texture, A::Diffuse, O::SelectArg1, A::Texture, A::Diffuse), 100, 100, 0},
      {"select_diffuse", stage(O::SelectArg1, A::Diffuse, A::Texture, O::SelectArg1, A::Diffuse, A::Texture), 128, 255, 0},
      // Alpha = texture × factor (0.5), blended over black: the colour halves.
      {"alpha_texture_factor",
       stage(O::SelectArg1, A::Texture, A::Diffuse, O::Modulate, A::Texture, A::TextureFactor), 100, 50, 25},
  };
  TexturePtr tex = MakeTexture(1, 1, {0xFFC86432});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dev().Clear(kClearTarget, 0xFF000000);
    dev().SetDepth({false, false});
    dev().SetBlend(BlendState::Alpha());
    // Only the factor's alpha, 0x80, matters, and only in the last case.
    dev().SetTextureFactor(0x80FFFFFF);
    dev().SetTextureStage(0, c.stage);
    dev().SetTexture(0, tex);
    const VertexRhwCT v[4] = {{0, 64, 0, 1, 0xFF80FF00, 0, 1}, {0, 0, 0, 1, 0xFF80FF00, 0, 0},
                              {64, 64, 0, 1, 0xFF80FF00, 1, 1}, {64, 0, 0, 1, 0xFF80FF00, 1, 0}};
    dev().DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, kVertexRhwCT);
    Pixels p = Read(std::string("stage_") + c.name);
    EXPECT_TRUE(PixelNear(p, 32, 32, c.r, c.g, c.b, p.At(32, 32)[3], 2));
  }
}

TEST_F(RenderTest, TextureFormatsSampleAsDeclared) {
  struct Case {
    const char* name;
    TextureFormat format;
    std::vector<uint8_t> texel;
    int r, g, b, a;
  };
  // A8R8G8B8 bytes are stored in the order B, G, R, A, so {0x30, 0x20, 0x10, 0x40} reads as r =
  // 0x10, g = 0x20, b = 0x30, a = 0x40. X8R8G8B8 ignores its fourth byte and samples alpha as 255.
  // L8 repeats its value into r, g and b, and A8 samples as black carrying only alpha.
  const Case cases[] = {
      {"A8R8G8B8", TextureFormat::A8R8G8B8, {0x30, 0x20, 0x10, 0x40}, 0x10, 0x20, 0x30, 0x40},
      {"X8R8G8B8", TextureFormat::X8R8G8B8, {0x30, 0x20, 0x10, 0x00}, 0x10, 0x20, 0x30, 0xFF},
      {"R8G8B8A8", TextureFormat::R8G8B8A8, {0x10, 0x20, 0x30, 0x40}, 0x10, 0x20, 0x30, 0x40},
      {"L8", TextureFormat::L8, {100}, 100, 100, 100, 255},
      {"A8", TextureFormat::A8, {100}, 0, 0, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextureDesc desc;
    desc.width = desc.height = 1;
    desc.format = c.format;
    TextureLevelData level{c.texel.data(), 0};
    TexturePtr t = dev().CreateTexture(desc, {&level, 1}, false, nullptr);
    ASSERT_TRUE(t);
    dev().Clear(kClearTarget, 0xFF000000);
    dev().SetDepth({false, false});
    dev().SetTexture(0, t);
    // White diffuse, so the default stage 0 passes the texel colour through unchanged.
    const VertexRhwCT v[4] = {{0, 64, 0, 1, kWhite, 0, 1}, {0, 0, 0, 1, kWhite, 0, 0},
                              {64, 64, 0, 1, kWhite, 1, 1}, {64, 0, 0, 1, kWhite, 1, 0}};
    dev().DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, kVertexRhwCT);
    Pixels p = Read(std::string("format_") + c.name);
    EXPECT_TRUE(PixelNear(p, 32, 32, c.r, c.g, c.b, c.a, 1));
  }
}

// A 2 × 1 texture (black, white) over u = −1 … 2 across 60 pixels (20 pixels per repeat).
TEST_F(RenderTest, SamplerAddressingAndFilters) {
  struct Case {
    const char* name;
    Address address;
    int expect[4];  // red at x = 5, 15, 45, 55
  };
  const Case cases[] = {
      {"wrap", Address::Wrap, {0, 255, 0, 255}},
      {"mirror", Address::Mirror, {255, 0, 255, 0}},
      {"clamp", Address::Clamp, {0, 0, 255, 255}},
  };
  TexturePtr tex = MakeTexture(2, 1, {0xFF000000, kWhite});
  // u runs from −1 to 2 over 60 pixels, which is 20 pixels per unit and 10 per texel. x = 5, 15,
  // 45 and 55 sample u = −0.75, −0.25, 1.25 and 1.75. Wrap maps these to 0.25, 0.75, 0.25 and 0.75
  // (black, white, black, white). Mirror maps them to 0.75, 0.25, 0.75 and 0.25. Clamp gives 0, 0,
  // 1 and 1.
  const VertexRhwCT quad[4] = {{0, 8, 0, 1, kWhite, -1, 1}, {0, 0, 0, 1, kWhite, -1, 0},
                               {60, 8, 0, 1, kWhite, 2, 1}, {60, 0, 0, 1, kWhite, 2, 0}};
  dev().SetDepth({false, false});
  dev().SetTexture(0, tex);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SamplerState s;
    s.addressU = s.addressV = c.address;
    dev().SetSampler(0, s);
    dev().Clear(kClearTarget, 0xFF0000FF);
    dev().DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, kVertexRhwCT);
    Pixels p = Read(std::string("address_") + c.name);
    const uint32_t xs[4] = {5, 15, 45, 55};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.At(xs[i], 4)[0], c.expect[i]) << "x " << xs[i];
  }
  // Point sampling picks the white texel at u = 0.525; linear filtering mixes 55 % of it.
  for (Filter f : {Filter::Point, Filter::Linear}) {
    SamplerState s = SamplerState::LinearClamp();
    s.magFilter = s.minFilter = f;
    dev().SetSampler(0, s);
    dev().DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, kVertexRhwCT);
    Pixels p = Read("filter");
    EXPECT_NEAR(p.At(30, 4)[0], f == Filter::Point ? 255 : 140, 3);
  }
}

TEST_F(RenderTest, AlphaTestDropsFragmentsThatFail) {
  // The left texel has alpha 50, below the reference value 128; the right texel has alpha 200,
  // above it.
  TexturePtr tex = MakeTexture(2, 1, {0x32FF0000, 0xC8FF0000});  // alpha 50 | 200
  PixelProjection();
  dev().SetDepth({false, false});
  dev().SetTexture(0, tex);
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    dev().Clear(kClearTarget, 0xFF0000FF);
    // Turns the alpha test on or off, discarding fragments whose alpha is not greater than 128.
    dev().SetRaster({CullMode::CounterClockwise, on, CompareFunc::Greater, 128});
    DrawQuad(0, 0, 64, 64);
    Pixels p = Read(on ? "alpha_test_on" : "alpha_test_off");
    // The right half always passes the alpha test. The alpha read back equals the texel's alpha,
    // so no blending happens on this write.
    EXPECT_TRUE(PixelNear(p, 48, 32, 255, 0, 0, 200));
    // With the test on, the failing left half leaves the blue clear showing. With it off, the left
    // half is written with alpha 50.
    if (on)
      EXPECT_TRUE(PixelNear(p, 16, 32, 0, 0, 255, 255));
    else
      EXPECT_TRUE(PixelNear(p, 16, 32, 255, 0, 0, 50));
  }
}

}  // namespace
}  // namespace gw::gfx::test
