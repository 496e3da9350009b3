// Effects drawn on the headless GL device (EGL, llvmpipe without a GPU), checked on pixels.
// Every test writes what it drew to <build>/effect_render/<name>.png.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/effect/effect.h"
#include "platform/effect/effect_loader.h"
#include "platform/effect/effect_parser.h"
#include "support/frames.h"
#include "support/render_device.h"
#include "support/test_pictures.h"

namespace gw::effect {
namespace {

using namespace gw::gfx;

constexpr uint32_t kSize = 64;

class EffectRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = gw::test::HeadlessDevice(kSize, kSize);
    if (!device_) return;
    device_->SetTransform(TransformKind::Projection,
                          gw::MatrixOrthoOffCenterLH(0, float(kSize), float(kSize), 0, -100, 100));
    device_->SetDepth({false, false});
  }

  std::shared_ptr<Effect> Make(const char* text) {
    ParseResult r = ParseEffect(text);
    EXPECT_TRUE(r.ok) << r.ErrorText();
    gw::Error error;
    auto effect = Effect::Create(*device_, r.effect, "test", &error);
    EXPECT_TRUE(effect) << error.message;
    return effect;
  }

  TexturePtr MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
    return gw::test::MakeTexture(*device_, w, h, argb);
  }

  // The protocol around one quad over target pixels [x0, x1) × [y0, y1), v = 0 at the top.
  uint32_t DrawQuad(Effect& effect, float x0, float y0, float x1, float y1) {
    const VertexPT v[4] = {{x0, y1, 0, 0, 1}, {x0, y0, 0, 0, 0}, {x1, y1, 0, 1, 1}, {x1, y0, 0, 1, 0}};
    uint32_t n = 0;
    effect.Begin(&n);
    for (uint32_t i = 0; i < n; ++i) {
      effect.BeginPass(i);
      device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, kVertexPT);
      effect.EndPass();
    }
    effect.End();
    return n;
  }

  Pixels Read(const std::string& name) { return gw::test::ReadFrame(*device_, "effect_render", name); }

  std::unique_ptr<Device> device_;
};

::testing::AssertionResult Near(const Pixels& p, uint32_t x, uint32_t y, int r, int g, int b, int tol = 3) {
  return gw::test::PixelIs(p, x, y, 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b), tol);
}

constexpr const char* kTwoPass = R"(
param float gain = 1;
technique Tint {
  pass red {
    blend add;
    fragment %{ void main() { gw_FragColor = vec4(1.0, 0.0, 0.0, 1.0); } %}
  }
  pass scale {
    blend modulate;
    fragment %{ void main() { gw_FragColor = vec4(gain, gain, gain, 1.0); } %}
  }
}
)";

TEST_F(EffectRenderTest, TwoPassesAddRedThenModulateByAParameter) {
  auto effect = Make(kTwoPass);
  ASSERT_TRUE(effect);
  auto unrelated = MakeTexture(1, 1, {0xFFFFFFFF});
  struct Case {
    float gain;
    bool setUndeclared;  // names the effect does not declare change nothing
  };
  for (Case c : {Case{0.5f, false}, Case{0.25f, true}, Case{1.0f, true}}) {
    SCOPED_TRACE(c.gain);
    device_->Clear(kClearTarget, 0xFF204060);  // (32, 64, 96)
    effect->SetFloat("gain", c.gain);
    if (c.setUndeclared) {
      effect->SetFloat("Gain", 0.0f);
      effect->SetFloat("stenght", 0.0f);
      effect->SetTexture("SceneTex", unrelated);
      effect->SetMatrix("gain", gw::MatrixScaling(0, 0, 0));
    }
    effect->SetTechnique("Tint");
    EXPECT_EQ(DrawQuad(*effect, 0, 0, 32, 64), 2u);
    Pixels p = Read("two_pass_" + std::to_string(int(c.gain * 100)));
    auto scaled = [&](int v) { return int(std::lround(v * c.gain)); };
    EXPECT_TRUE(Near(p, 8, 32, scaled(255), scaled(64), scaled(96)));
    EXPECT_TRUE(Near(p, 31, 0, scaled(255), scaled(64), scaled(96)));
    EXPECT_TRUE(Near(p, 32, 32, 32, 64, 96));  // outside the quad: untouched
  }
  // End gave the device its state back: additive and modulate blending are gone.
  EXPECT_FALSE(device_->State().blend.enable);
  EXPECT_EQ(device_->State().program, nullptr);
}

TEST_F(EffectRenderTest, UnknownTechniqueDrawsNothing) {
  auto effect = Make(kTwoPass);
  ASSERT_TRUE(effect);
  device_->Clear(kClearTarget, 0xFF204060);
  effect->SetTechnique("AsEffect");
  EXPECT_EQ(DrawQuad(*effect, 0, 0, 64, 64), 0u);
  Pixels p = Read("unknown_technique");
  for (uint32_t y = 0; y < kSize; y += 7)
    for (uint32_t x = 0; x < kSize; x += 7) ASSERT_TRUE(Near(p, x, y, 32, 64, 96, 0));
}

TEST_F(EffectRenderTest, FixedFunctionPassesUseTheDeviceTransformsAndMatricesReachVertexStages) {
  auto effect = Make(R"(
param matrix shift;
param texture tex;
sampler tex filter point;
technique Fixed {
  pass { fragment %{ void main() { gw_FragColor = texture(tex, gw_vTexCoord0) * gw_vColor; } %} }
}
technique Shifted {
  pass {
    vertex %{
      void main() { gl_Position = gw_WorldViewProj * (shift * vec4(gw_Position.xyz, 1.0)); gw_PassThrough(); }
    %}
    fragment %{ void main() { gw_FragColor = texture(tex, gw_vTexCoord0); } %}
  }
}
)");
  ASSERT_TRUE(effect);
  // Left half green, right half blue; vertices carry no colour, so the colour is white.
  std::vector<uint32_t> texels(4 * 4);
  for (uint32_t i = 0; i < texels.size(); ++i) texels[i] = (i % 4) < 2 ? 0xFF00FF00 : 0xFF0000FF;
  effect->SetTexture("tex", MakeTexture(4, 4, texels));

  // The world transform moves the quad [0, 16) × [0, 16) to [8, 24) × [20, 36).
  device_->Clear(kClearTarget, 0xFF000000);
  device_->SetTransform(TransformKind::World, gw::MatrixTranslation(8, 20, 0));
  effect->SetTechnique("Fixed");
  DrawQuad(*effect, 0, 0, 16, 16);
  // The effect's own matrix, applied first (v × shift × world × view × projection), moves it
  // 32 pixels further right.
  effect->SetTechnique("Shifted");
  effect->SetMatrix("shift", gw::MatrixTranslation(32, 0, 0));
  DrawQuad(*effect, 0, 0, 16, 16);
  Pixels p = Read("transforms");
  EXPECT_TRUE(Near(p, 9, 21, 0, 255, 0));
  EXPECT_TRUE(Near(p, 22, 34, 0, 0, 255));
  EXPECT_TRUE(Near(p, 7, 21, 0, 0, 0));
  EXPECT_TRUE(Near(p, 9, 19, 0, 0, 0));
  EXPECT_TRUE(Near(p, 41, 21, 0, 255, 0));
  EXPECT_TRUE(Near(p, 54, 34, 0, 0, 255));
  EXPECT_TRUE(Near(p, 39, 21, 0, 0, 0));
  EXPECT_TRUE(Near(p, 30, 28, 0, 0, 0));
}

TEST_F(EffectRenderTest, CompileErrorsComeBackWithTheLogAndFileLines) {
  ParseResult r = ParseEffect(
      "param float gain;\n"
      "technique T {\n"
      "  pass p {\n"
      "    fragment %{\n"
      "      void main() {\n"
      "        gw_FragColor = vec4(gain) * undeclared_thing;\n"
      "      }\n"
      "    %}\n"
      "  }\n"
      "}\n");
  ASSERT_TRUE(r.ok) << r.ErrorText();
  gw::Error error;
  auto effect = Effect::Create(*device_, r.effect, "effect 9", &error);
  EXPECT_FALSE(effect);
  EXPECT_NE(error.message.find("effect 9, technique T, pass 0 (p)"), std::string::npos) << error.message;
  EXPECT_NE(error.message.find("undeclared_thing"), std::string::npos) << error.message;
  EXPECT_NE(error.message.find(":6("), std::string::npos) << "line 6 of the effect file: " << error.message;
}

TEST_F(EffectRenderTest, DrawsAgainAfterADeviceResetWithoutBeingRecreated) {
  auto effect = Make(kTwoPass);
  ASSERT_TRUE(effect);
  gw::Error error;
  auto target = device_->CreateRenderTarget(16, 16, &error);
  ASSERT_TRUE(target) << error.message;
  effect->SetFloat("gain", 0.5f);

  device_->SimulateDeviceLoss(1);
  ASSERT_EQ(device_->Status(), DeviceStatus::Lost);
  effect->OnLostDevice();
  ASSERT_EQ(device_->Status(), DeviceStatus::NeedsReset);
  ASSERT_EQ(device_->Reset(0, 0), DeviceStatus::Ok);
  effect->OnResetDevice();

  // The reset put every state back to its defaults; set up the view again.
  device_->SetTransform(TransformKind::Projection,
                        gw::MatrixOrthoOffCenterLH(0, float(kSize), float(kSize), 0, -100, 100));
  device_->SetDepth({false, false});
  device_->Clear(kClearTarget, 0xFF204060);
  effect->SetTechnique("Tint");
  EXPECT_EQ(DrawQuad(*effect, 0, 0, 32, 64), 2u);
  Pixels p = Read("after_reset");
  EXPECT_TRUE(Near(p, 8, 32, 128, 32, 48));  // parameters kept their values too
  EXPECT_TRUE(Near(p, 40, 32, 32, 64, 96));
}

// Scene: red grows with x and green with y, 4 per pixel, so a displacement reads off directly.
std::vector<uint32_t> GradientScene() {
  std::vector<uint32_t> px(kSize * kSize);
  for (uint32_t y = 0; y < kSize; ++y)
    for (uint32_t x = 0; x < kSize; ++x) px[y * kSize + x] = 0xFF000000u | (x * 4) << 16 | (y * 4) << 8;
  return px;
}

TEST_F(EffectRenderTest, HeatDistortionDisplacesTheSceneByTheScrolledBumpMap) {
  gw::Error error;
  auto effect = LoadEffect(*device_, 63, {}, &error);
  ASSERT_TRUE(effect) << error.message;
  auto scene = MakeTexture(kSize, kSize, GradientScene());
  // Bump map: left half pushes by (+1, +1) × stenght, right half (0x80) hardly at all.
  std::vector<uint32_t> bump(kSize * kSize);
  for (uint32_t i = 0; i < bump.size(); ++i) bump[i] = (i % kSize) < kSize / 2 ? 0xFFFFFF00u : 0xFF808000u;
  effect->SetTexture("SceneTex", scene);
  effect->SetTexture("Bumpmap", MakeTexture(kSize, kSize, bump));
  effect->SetFloat("stenght", 8.0f / kSize);  // 8 pixels

  struct Case {
    const char* name;
    float offset[2];
    float scale[2];
    // Displacement in pixels seen at x = 8 and x = 40 (sampled away from bump edges).
    int shiftAt8, shiftAt40;
  };
  const Case cases[] = {
      {"still", {0, 0}, {1, 1}, 8, 0},
      {"scrolled", {0.5f, -0.25f}, {1, 1}, 0, 8},      // Offset moves the bump map by half
      {"tiled", {0, 0}, {2, 2}, 8, 8},                  // x 40 → bump 80/64: wraps to the left half
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device_->Clear(kClearTarget, 0xFF000000);
    effect->SetFloatArray("Offset", c.offset, 2);
    effect->SetFloatArray("bump_scale", c.scale, 2);
    effect->SetTechnique("BumpmapDistortLow2");
    ASSERT_EQ(DrawQuad(*effect, 0, 0, kSize, kSize), 1u);
    Pixels p = Read(std::string("heat_") + c.name);
    for (uint32_t y : {10u, 30u}) {
      EXPECT_TRUE(Near(p, 8, y, (8 + c.shiftAt8) * 4, (y + c.shiftAt8) * 4, 0, 4));
      EXPECT_TRUE(Near(p, 40, y, (40 + c.shiftAt40) * 4, (y + c.shiftAt40) * 4, 0, 4));
    }
  }
}

// What a user sees: a striped picture through a smooth bump map with the flame's defaults
// scaled up, so that the wobble of the stripes is visible in the PNG.
TEST_F(EffectRenderTest, HeatDistortionLooksLikeShimmeringAir) {
  gw::Error error;
  auto effect = LoadEffect(*device_, 63, {}, &error);
  ASSERT_TRUE(effect) << error.message;
  std::vector<uint32_t> stripes(kSize * kSize), bump(kSize * kSize);
  for (uint32_t y = 0; y < kSize; ++y)
    for (uint32_t x = 0; x < kSize; ++x) {
      stripes[y * kSize + x] = (x / 4) % 2 ? 0xFFFFFFFFu : 0xFF202020u;
      auto wave = [](float t) { return uint32_t(std::lround(127.5f + 127.5f * std::sin(t))); };
      uint32_t r = wave(y * 6.2831853f / kSize * 2), g = wave(x * 6.2831853f / kSize);
      bump[y * kSize + x] = 0xFF000000u | r << 16 | g << 8;
    }
  effect->SetTexture("SceneTex", MakeTexture(kSize, kSize, stripes));
  effect->SetTexture("Bumpmap", MakeTexture(kSize, kSize, bump));
  effect->SetFloat("stenght", 3.0f / kSize);
  const float scale[2] = {1, 1};
  effect->SetFloatArray("bump_scale", scale, 2);
  device_->Clear(kClearTarget, 0xFF000000);
  effect->SetTechnique("BumpmapDistortLow2");
  DrawQuad(*effect, 0, 0, kSize, kSize);
  Pixels p = Read("heat_stripes");
  // A stripe edge (x = 16 in the picture) moves left and right from row to row.
  auto edge = [&](uint32_t y) {
    for (uint32_t x = 12; x < 22; ++x)
      if (p.At(x, y)[0] > 128 && p.At(x - 1, y)[0] <= 128) return int(x);
    return -1;
  };
  EXPECT_NE(edge(8), edge(24));
  EXPECT_GE(edge(8), 0);
  EXPECT_GE(edge(24), 0);
}

}  // namespace
}  // namespace gw::effect
