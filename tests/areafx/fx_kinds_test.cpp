// The water and light family of area effects: stream layouts and their version
// conversions, per-frame values and every shader parameter with the values the kinds give.
#include <gtest/gtest.h>

#include <cmath>

#include "area_fx_fixture.h"
#include "doc/json_archive.h"
#include "doc/object_io.h"
#include "areafx/ds_brush_obj.h"
#include "areafx/ds_cloud_fx.h"
#include "areafx/ds_light_fx.h"
#include "areafx/ds_light_fx_ii.h"
#include "areafx/ds_move_fx.h"
#include "areafx/ds_underwater_fx.h"
#include "areafx/ds_water_fx.h"
#include "areafx/ds_waterfall_fx.h"
#include "areafx/ds_waves_fx.h"
#include "params/value_noise.h"

namespace {

using areafxtest::AreaFxScope;
using areafxtest::Bytes;
using areafxtest::FakeRender;
using areafxtest::ReadKind;
using areafxtest::WriteKind;

constexpr float kEps = 1e-5f;

// The embedded project's water brush: "DS_WaterFX", 1, 66, 23, 20, 20, 3, 28, 57, white,
// "common_res.dll" 89, then the FX block with speed 13 and effect 90.
std::vector<uint8_t> ProjectWater() {
  Bytes::Fx fx;
  fx.speed = 13;
  fx.effectNumber = 90;
  fx.maskScale = 30;
  // Effect number 90 becomes the effect file key (common_res.dll, 90) in the first test. It shares
  // the pack name of the link whose resource 89 is the bump map.
  return Bytes().Str(u"DS_WaterFX").U32(1).U32(66).U32(23).U32(20).U32(20).U32(3).U32(28).U32(57)
      .U32(0x00FFFFFF).Link(u"common_res.dll", 89).FxBlock(fx).Get();
}

// Before each test, SetUp loads one 8×8 all-white mask under GUID 1. Brush points every
// description at that GUID, so each runtime brush draws over a fully covered mask.
class Kinds : public testing::Test {
 protected:
  void SetUp() override { scope_.LoadMasks({{storetest::MakeGuid(1), u"m", storetest::Png(8, 8, 0xFFFFFFFFu)}}); }

  // This writes maskId into the caller's description before creating the runtime object, so the
  // description keeps GUID 1 afterwards. The cast yields null if the runtime object is not a
  // DS_BrushObj.
  std::shared_ptr<DS_BrushObj> Brush(DS_FX_Constructor& description) {
    description.maskId = storetest::MakeGuid(1);
    return std::dynamic_pointer_cast<DS_BrushObj>(description.CreateRuntimeObject());
  }
  // One frame at object time t, drawn into the fake renderer; the draws of that frame.
  const std::vector<FakeRender::Draw>& DrawAt(DS_BrushObj& brush, float t) {
    // Clearing first keeps earlier frames' draws out of the result. The returned reference only
    // holds this frame until the next DrawAt or Render on render_.
    render_.draws.clear();
    brush.Update(t);
    brush.Render(render_);
    return render_.draws;
  }

  AreaFxScope scope_;
  // The 1920×1080 target: the underwater aspect and the cloud region's mask coordinates are
  // derived from these numbers.
  FakeRender render_{1920, 1080};
};

TEST_F(Kinds, WaterWithTheProjectsValues) {
  auto water = ReadKind<DS_WaterFX>(ProjectWater());
  // The raw refraction 66 scales to 0.0066.
  EXPECT_NEAR(water->refraction.Scaled(), 0.0066f, kEps);
  EXPECT_EQ(water->bumpMap.Key(), (ResourceKey{u"common_res.dll", 89}));
  EXPECT_EQ(water->effectFile.Key(), (ResourceKey{u"common_res.dll", 90}));
  EXPECT_EQ(WriteKind(*water), ProjectWater());

  auto brush = Brush(*water);
  const auto& draws = DrawAt(*brush, 0.0f);  // speed position 0
  ASSERT_EQ(draws.size(), 1u);
  const FakeRender::Draw& d = draws[0];
  EXPECT_EQ(d.technique, "Main");
  const std::vector<float> bamp = d["BampTrans"];
  // BampTrans is a 2×2 transform scaled by 0.023. At position 0 its angle is zero, so only the
  // diagonal entries are non-zero.
  EXPECT_NEAR(bamp[0], 0.023f, kEps);
  EXPECT_NEAR(bamp[1], 0.0f, kEps);
  EXPECT_NEAR(bamp[2], 0.0f, kEps);
  EXPECT_NEAR(bamp[3], 0.023f, kEps);
  // P1 holds -(1 - refraction) in x and z, which is 1 - 0.0066 = 0.9934 negated, and -1 in y.
  EXPECT_NEAR(d["P1"][0], -0.9934f, kEps);
  EXPECT_NEAR(d["P1"][1], -1.0f, kEps);
  EXPECT_NEAR(d["P1"][2], -0.9934f, kEps);
  // k = 2 / 0.0066 - 1 ≈ 302.03, so P2's y is (17.38 + 302.03) / 301.03 ≈ 1.061. The division by k
  // - 1 is why this check uses the looser 1e-4.
  const float k = 2 / 0.0066f - 1;
  EXPECT_NEAR(d["P2"][1], (std::sqrt(k) + k) / (k - 1), 1e-4f);
  // Vhalf is (1, 2, 5.7) normalised: len = √37.49 ≈ 6.123, giving about (0.163, 0.327, 0.931).
  const float len = std::sqrt(1 + 4 + 5.7f * 5.7f);
  EXPECT_NEAR(d["Vhalf"][0], 1 / len, kEps);
  EXPECT_NEAR(d["Vhalf"][1], 2 / len, kEps);
  EXPECT_NEAR(d["Vhalf"][2], 5.7f / len, kEps);
  // The stream's white 0x00FFFFFF gives colour (1, 1, 1), and its 28 gives shadows 0.28.
  EXPECT_EQ(d["Color"], (std::vector<float>{1, 1, 1}));
  EXPECT_NEAR(d["Shadows"][0], 0.28f, kEps);
  // Flow angle 3 degrees; first wave 0.011, second 0.005.
  const float fx = std::cos(3 * gw::kPi / 180), fy = std::sin(3 * gw::kPi / 180);
  // Both directions point against the flow and take half its length. The first is divided by its
  // wave value and the second multiplied by its own, so the first needs the coarser tolerance
  // (about -45.4).
  EXPECT_NEAR(d["Direction1"][0], -fx * 0.5f / 0.011f, 1e-3f);
  EXPECT_NEAR(d["Direction1"][1], -fy * 0.5f / 0.011f, 1e-3f);
  EXPECT_NEAR(d["Direction2"][0], -fx * 0.5f * 0.005f, kEps);
  EXPECT_NEAR(d["Scale"][1], 1 / 0.6f, kEps);
  EXPECT_TRUE(d.textures.at("BumpMap")) << "the pack's water bump map";

  // The clock turns the bump transform: speed 13 x 0.02 per second, angle 4.5 x position
  // (steps of at most 0.2 s count).
  for (float t : {0.2f, 0.4f, 0.6f, 0.8f}) brush->Update(t);
  const auto& later = DrawAt(*brush, 1.0f);
  // phi = 4.5 × 0.26 = 1.17 rad, so BampTrans[1] ≈ -0.023 × 0.921 ≈ -0.0212. Time reads 0.52,
  // twice the position.
  const float phi = 4.5f * 0.26f;
  EXPECT_NEAR(later[0]["BampTrans"][1], -0.023f * std::sin(phi), 1e-4f);
  EXPECT_NEAR(later[0]["Time"][0], 0.52f, kEps);
}

TEST_F(Kinds, WaterWithoutRefractionBendsNothingAndStaysFinite) {
  // For refraction 0 (k infinite), 1 (k - 1 = 0) and 3 (k negative, no square root), P2's y is
  // exactly 1 rather than infinite or NaN.
  for (float a : {0.0f, 1.0f, 3.0f}) {
    const auto p2 = DS_WaterFX::P2(a);
    EXPECT_EQ(p2[1], 1.0f) << a;
  }
  // At 0.5, k = 3 and y = (1.732 + 3) / 2 ≈ 2.366.
  EXPECT_GT(DS_WaterFX::P2(0.5f)[1], 1.0f);
}

TEST_F(Kinds, LightPulseThresholdIsStrictlyAboveOneHalf) {
  DS_LightFX light;
  light.brightness.Set(50);
  // Position 0: sin(0) = 0, the smooth pulse is exactly one half.
  struct Case {
    int style;
    float v;
  } cases[] = {{0, 0.5f}, {1, 0.0f}};
  // The stepped style (1) gives 0 at the smooth value 0.5 because its threshold is strict. The
  // multiplier is brightness 0.5 times the pulse.
  for (const Case& c : cases) {
    light.pulseStyle.Load(c.style);
    EXPECT_FLOAT_EQ(light.Pulse(), c.v) << c.style;
    EXPECT_FLOAT_EQ(light.Multiplier(), 0.5f * c.v) << c.style;
  }
  // The position is read with a factor of 1/5 here, so position 5 gives sin(1) ≈ 0.84, above zero,
  // and the stepped pulse is fully on.
  light.speed.SetPosition(5);  // sin(1) > 0
  light.pulseStyle.Load(1);
  EXPECT_EQ(light.Pulse(), 1.0f);
  light.pulseStyle.Load(2);
  EXPECT_FLOAT_EQ(light.Pulse(), (gw::FractalNoise(50, 75, 0.5f, 2) + 1) * 0.5f);
}

TEST_F(Kinds, ColouredLightPicksItsBlendTechniqueAndKeepsTheLastForOtherModes) {
  DS_LightFX_II light;
  light.brightness.Set(80);
  light.lightColor.Load(0x00FF8000);  // blue 255, green 128, red 0
  auto brush = Brush(light);
  const char* expected[] = {"Blend_Normal", "Blend_Screen", "PS_ColorDodge", "Blend_Sum"};
  // The brush's own description is changed between frames, so each DrawAt picks up the new mode
  // without the brush being recreated.
  DS_LightFX_II& clone = dynamic_cast<DS_LightFX_II&>(brush->Brush());
  for (int mode = 0; mode < 4; ++mode) {
    clone.blendMode.Load(mode);
    const auto& d = DrawAt(*brush, 0);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].technique, expected[mode]);
    EXPECT_TRUE(d[0].backgroundQuad);
  }
  // Mode 4 matches none of the four techniques, so the draw keeps the one chosen for mode 3 in the
  // previous frame.
  clone.blendMode.Load(4);
  const auto& d = DrawAt(*brush, 0);
  EXPECT_EQ(d[0].technique, "Blend_Sum") << "mode 4 selects nothing";
  // 0x00FF8000 is read with red in the low byte: red 0, green 0x80 = 128, blue 0xFF. Alpha is
  // brightness 80 % × a pulse of 1.
  EXPECT_NEAR(d[0]["BlendColor"][0], 0.0f, kEps);
  EXPECT_NEAR(d[0]["BlendColor"][1], 128 / 255.0f, kEps);
  EXPECT_NEAR(d[0]["BlendColor"][2], 1.0f, kEps);
  EXPECT_NEAR(d[0]["BlendColor"][3], 0.8f, kEps) << "steady pulse, full intensity";
  // The second texture slot carries the brush's mask.
  EXPECT_EQ(d[0].textures.at("Texture2"), clone.MaskTexture());
}

TEST_F(Kinds, MoveFromAVersionOneBlockSwingsSymmetrically) {
  const std::vector<uint8_t> v1 = Bytes().Str(u"DS_MoveFX").U32(1).I32(0)
                                      .Str(u"DS_DirectionBased").U32(1).U32(75).U32(90)
                                      .FxBlock({}).Get();
  // The version-1 stream carries only amount 75 and angle 90. The reader copies the amount's value
  // and scale into backAmount, which makes the swing symmetric.
  auto move = ReadKind<DS_MoveFX>(v1);
  EXPECT_EQ(move->backAmount.Value(), 75u);
  EXPECT_EQ(move->backAmount.Scale(), move->amount.Scale());
  // 75 scaled gives 0.015.
  EXPECT_FLOAT_EQ(move->backAmount.Scaled(), 0.015f);
  // Upwards (angle 90): the shift runs along y only, between -a and a.
  move->speed.SetPosition(gw::kPi / 2);
  move->UpdateEffect(0);
  EXPECT_NEAR(move->Shift().x, 0, kEps);
  EXPECT_NEAR(move->Shift().y, 0.015f, kEps);  // e = -a, direction y = -1
  move->speed.SetPosition(-gw::kPi / 2);
  move->UpdateEffect(0);
  EXPECT_NEAR(move->Shift().y, -0.015f, kEps);
  // Written as version 2 with the back amount.
  auto again = ReadKind<DS_MoveFX>(WriteKind(*move));
  EXPECT_EQ(again->backAmount.Value(), 75u);
  EXPECT_EQ(again->angle.Value(), 90u);
}

TEST_F(Kinds, WaterfallLayersAreAThirdOfACycleApart) {
  DS_WaterfallFX fall;
  fall.layerCount.Load(3);
  // Raw amount 25 scales to 0.1.
  fall.amount.Set(25);  // 0.1
  fall.BindResources(nullptr);
  // The layer list is built by BindResources, here called with no resources.
  ASSERT_EQ(fall.Layers().size(), 3u);
  // Phases 1/6, 1/2, 5/6: translucency 1/3, 1 (the middle), 1/3.
  fall.speed.SetPosition(1.0f / 6);
  fall.UpdateEffect(0);
  const float expected[] = {1.0f / 3, 1.0f, 1.0f / 3};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(fall.Layers()[i].translucency, expected[i], 1e-5f) << i;
  // Direction 0 (to the right): the shift runs against it, a x phase.
  EXPECT_NEAR(fall.Layers()[1].shiftX, -0.1f * 0.5f, kEps);
  EXPECT_NEAR(fall.Layers()[1].shiftY, 0, kEps);
  // Phases 0 (and 1) are invisible.
  fall.speed.SetPosition(2.0f);
  fall.UpdateEffect(0);
  EXPECT_NEAR(fall.Layers()[0].translucency, 0, kEps);
  EXPECT_NEAR(fall.NoiseShift().x, -2.0f * 0.1f, kEps);
}

TEST_F(Kinds, WaterfallPassesFollowTheNoiseAndTheLayers) {
  DS_WaterfallFX fall;
  fall.effectFile.Load({u"common_res.dll", 105});
  // Only the far corner is moved, giving the region its extent.
  fall.region.corner[3].Load({960, 540, 0});
  struct Case {
    unsigned layers;
    unsigned noise;
    int hidden;
    std::vector<std::string> techniques;
  } cases[] = {
      {3, 10, 0, {"Noise", "ColorWaves", "ColorWaves", "ColorWaves"}},
      {0, 10, 0, {"Noise"}},
      {2, 0, 0, {"ColorWaves", "ColorWaves"}},
      {2, 10, 1, {}},
  };
  for (const Case& c : cases) {
    fall.layerCount.Load(c.layers);
    fall.noiseAmplitude.Set(c.noise);
    fall.hidden.Load(c.hidden);
    // A fresh brush is built for each case from the updated description.
    auto brush = Brush(fall);
    std::vector<std::string> seen;
    for (const auto& d : DrawAt(*brush, 0.5f)) {
      seen.push_back(d.technique);
      EXPECT_TRUE(d.indexed) << "over the region grid";
    }
    EXPECT_EQ(seen, c.techniques) << c.layers << " layers, noise " << c.noise;
  }
}

TEST_F(Kinds, WavesDirectionsAndParameters) {
  DS_WavesFX waves;
  // At 270° the wave runs along +y, and its normal points along -x.
  waves.waveAngle.Set(270);
  EXPECT_NEAR(waves.WaveDirection().x, 0, kEps);
  EXPECT_NEAR(waves.WaveDirection().y, 1, kEps);
  EXPECT_NEAR(waves.WaveNormal().x, -1, kEps);
  waves.crossWaves.Set(1);  // the push now runs along the wave
  EXPECT_NEAR(waves.WaveNormal().x, 0, kEps);
  EXPECT_NEAR(waves.WaveNormal().y, -1, kEps);
  auto brush = Brush(waves);
  // This single jump to 2 s counts only 0.2 s: position 25 × 0.2 = 5, and time is 0.08 × 5 = 0.4.
  const auto& d = DrawAt(*brush, 2.0f);  // speed 25 per second
  EXPECT_NEAR(d[0]["direction"][1], -1, kEps);
  EXPECT_NEAR(d[0]["direction_n"][1], -1, kEps);
  EXPECT_NEAR(d[0]["frequency"][0], 1 / 0.026f, 1e-3f);
  EXPECT_NEAR(d[0]["amplitude"][0], 0.0125f, kEps);
  EXPECT_NEAR(d[0]["time"][0], 0.08f * 5.0f, kEps) << "the step is capped at 0.2 s";
}

TEST_F(Kinds, UnderwaterFrequencyFollowsThePictureAspect) {
  DS_UnderwaterFX under;
  auto brush = Brush(under);
  const auto& d = DrawAt(*brush, 0);
  const float wl = 0.101f;
  // Only x is multiplied by the target's aspect: 1.778 / 0.101 ≈ 17.6 against 1 / 0.101 ≈ 9.90 in
  // y.
  EXPECT_NEAR(d[0]["frequency"][0], (1920.0f / 1080) / wl, 1e-3f);
  EXPECT_NEAR(d[0]["frequency"][1], 1 / wl, 1e-3f);
  EXPECT_NEAR(d[0]["amplitude"][0], 0.00625f, kEps);
}

TEST_F(Kinds, CloudsMapTheirRegionBackToTheMaskAndSetThePerspective) {
  DS_CloudFX clouds;
  clouds.effectFile.Load({u"common_res.dll", 120});
  // The region spans x 192…960 and y 108…540 of the 1920×1080 target.
  clouds.region.corner[0].Load({192, 108, 0});
  clouds.region.corner[1].Load({192, 540, 0});
  clouds.region.corner[2].Load({960, 108, 0});
  clouds.region.corner[3].Load({960, 540, 0});
  clouds.perspective.depthScale.Set(50);  // Z = 2
  clouds.perspective.height.Set(2);       // h = 0.5
  clouds.perspective.drift.Set(30);       // 0.3
  clouds.perspective.mirror.Load(1);
  clouds.angle.Set(90);
  clouds.speed.Set(1000);  // 1 per second
  auto brush = Brush(clouds);
  const auto& d = DrawAt(*brush, 0.2f);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_TRUE(d[0].indexed);
  const std::vector<float> shift = d[0]["mask_tex_shift"];
  // Each axis maps region coordinates into the mask: scale (960 - 192) / 1920 = 0.4, offset 192 /
  // 1920 = 0.1, and the same in y with 1080.
  EXPECT_NEAR(shift[0], 0.4f, kEps);
  EXPECT_NEAR(shift[1], 0.1f, kEps);
  EXPECT_NEAR(shift[2], 0.4f, kEps);
  EXPECT_NEAR(shift[3], 0.1f, kEps);
  EXPECT_NEAR(d[0]["PX_Transform"][0], 0.5f, kEps);
  EXPECT_NEAR(d[0]["PY_TransformH"][0], 1.25f, kEps);
  EXPECT_NEAR(d[0]["PY_TransformZ"][0], 0.5f, kEps);
  const std::vector<float> texShift = d[0]["tex_shift"];
  // With mirror on, the second entry is -1, and drift 0.3 appears negated as the third.
  const float expectedShift[] = {1, -1, -0.3f, 1};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(texShift[i], expectedShift[i], kEps) << i;
  EXPECT_NEAR(d[0]["Velocity"][1], 0.2f, kEps) << "upwards direction, position 0.2";
  EXPECT_NEAR(d[0]["Scale"][1], 1 / 0.4f, kEps) << "mask scale 50 x 0.008";
  // The region grid spans (0, 0) ... (1, 1) across the region.
  const auto* v = reinterpret_cast<const gw::gfx::VertexPT*>(brush->Brush().RegionMesh().vertices->Bytes().data());
  EXPECT_FLOAT_EQ(v[8].x, 960);
  EXPECT_FLOAT_EQ(v[8].u, 1);
  EXPECT_FLOAT_EQ(v[4].v, 0.5f);
}

TEST_F(Kinds, EveryKindWritesWhatItReadsAndClonesKeepTheSettings) {
  std::vector<std::unique_ptr<DS_FX_Constructor>> kinds;
  auto water = std::make_unique<DS_WaterFX>();
  water->flowAngle.Set(200);
  water->waterColor.Load(0x00123456);
  kinds.push_back(std::move(water));
  auto waves = std::make_unique<DS_WavesFX>();
  waves->crossWaves.Load(1);
  kinds.push_back(std::move(waves));
  auto under = std::make_unique<DS_UnderwaterFX>();
  under->wavelength.Set(7);
  kinds.push_back(std::move(under));
  auto light = std::make_unique<DS_LightFX>();
  light->pulseStyle.Load(2);
  kinds.push_back(std::move(light));
  auto light2 = std::make_unique<DS_LightFX_II>();
  light2->blendMode.Load(3);
  light2->lightColor.Load(0x00ABCDEF);
  kinds.push_back(std::move(light2));
  auto move = std::make_unique<DS_MoveFX>();
  move->backAmount.Set(12);
  kinds.push_back(std::move(move));
  auto fall = std::make_unique<DS_WaterfallFX>();
  fall->layerCount.Load(4);
  fall->noiseMap.Load({u"noise.png", 5});
  fall->extraScale.Set(9);
  kinds.push_back(std::move(fall));
  auto clouds = std::make_unique<DS_CloudFX>();
  clouds->cloudImage.Load({u"sky.png", 6});
  clouds->secondImage.Load({u"other.png", 7});
  // A field named unused is set too, so the byte comparison shows it survives writing and cloning.
  clouds->perspective.unused2.Set(3);
  kinds.push_back(std::move(clouds));
  for (auto& kind : kinds) {
    SCOPED_TRACE(gw::ToUtf8(std::u16string(kind->ClassName())));
    // These shared base fields are set on every kind, so the round trip also covers the common
    // part of the stream.
    kind->readsScene.Load(1);
    kind->region.corner[2].Load({5, 6, 7});
    kind->name = u"brush";
    const std::vector<uint8_t> bytes = WriteKind(*kind);
    auto clone = kind->Clone();
    EXPECT_EQ(WriteKind(*clone), bytes);
    EXPECT_EQ(dynamic_cast<DS_FX_Constructor&>(*clone).maskId, kind->maskId);
  }
  // Read back through each kind's own reader.
  EXPECT_EQ(WriteKind(*ReadKind<DS_WaterfallFX>(WriteKind(*kinds[6]))), WriteKind(*kinds[6]));
  EXPECT_EQ(WriteKind(*ReadKind<DS_CloudFX>(WriteKind(*kinds[7]))), WriteKind(*kinds[7]));
  EXPECT_EQ(WriteKind(*ReadKind<DS_LightFX_II>(WriteKind(*kinds[4]))), WriteKind(*kinds[4]));
  auto water2 = ReadKind<DS_WaterFX>(WriteKind(*kinds[0]));
  // The flow angle 200° survives the read: Flow's x is cos 200° ≈ -0.940.
  EXPECT_NEAR(water2->Flow().x, std::cos(200 * gw::kPi / 180), kEps);
}

TEST_F(Kinds, JsonKeepsEveryStoredField) {
  auto water = ReadKind<DS_WaterFX>(ProjectWater());
  DS_CloudFX clouds;
  clouds.cloudImage.Load({u"sky.png", 6});
  clouds.perspective.mirror.Load(1);
  clouds.perspective.drift.Set(12);
  clouds.angle.Set(33);
  for (DS_FX_Constructor* kind : std::initializer_list<DS_FX_Constructor*>{water.get(), &clouds}) {
    gw::JsonWriterArchive out;
    gw::WriteObject(out, nullptr, kind);
    gw::JsonReaderArchive in(out.Text());
    std::unique_ptr<DS_FX_Constructor> back;
    // The empty object to read into takes the same concrete kind as the source.
    if (dynamic_cast<DS_WaterFX*>(kind)) back = std::make_unique<DS_WaterFX>(); else back = std::make_unique<DS_CloudFX>();
    gw::ObjectHeader header;
    ASSERT_TRUE(in.BeginObject(nullptr, header));
    // The version comes from the JSON header. The result is then compared with the binary writer,
    // so every field stored in the binary stream must also pass through JSON.
    back->Serialize(in, header.version);
    in.EndObject();
    EXPECT_EQ(WriteKind(*back), WriteKind(*kind)) << out.Text();
  }
}

}  // namespace
