// The area-effect kinds Expand, RadialWave, Rotation, Bend, Perspective, Fire, the pattern
// brushes and the background copy: their per-frame values, their stream blocks with the
// version differences, and the parameters they hand their effects, drawn through the
// plain background on the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "area_fx_fixture.h"
#include "areafx/ds_background_copy.h"
#include "areafx/ds_bend_fx.h"
#include "areafx/ds_expand_fx.h"
#include "areafx/ds_fire_fx.h"
#include "areafx/ds_pattern_brush.h"
#include "areafx/ds_pattern_brush_c.h"
#include "areafx/ds_perspective_fx.h"
#include "areafx/ds_radial_wave_fx.h"
#include "areafx/ds_rotation_fx.h"
#include "doc/guid.h"
#include "doc/json_archive.h"
#include "doc/object_io.h"
#include "doc/read_object.h"
#include "doc/register_classes.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer.h"
#include "doc/stream_writer_archive.h"
#include "objects/envelope.h"
#include "platform/effect/effect.h"
#include "platform/effect/effect_source.h"
#include "platform/gfx/recording_device.h"

// One list of the nine kinds, expanded here to declare each class's registration function and
// again inside the round-trip test to call every one of them, so a kind added to this list is both
// declared and registered.
#define GW_AREA_KINDS(X) X(DS_ExpandFX) X(DS_RadialWaveFX) X(DS_RotationFX) X(DS_BendFX) \
  X(DS_PerspectiveFX) X(DS_FireFX) X(DS_PatternBrush) X(DS_PatternBrushC) X(DS_BackgroundCopy)

GW_AREA_KINDS(GW_DECLARE_CLASS_REGISTRATION)

namespace {

using areafxtest::AreaScene;
using gw::gfx::RecordedCall;

constexpr float kPi = 3.14159265f;

// Hand-written stream bytes with the blocks of these kinds.
class Bytes : public gw::test::StreamBytesOf<Bytes> {
 public:
  // Writes the four corners as (x, y, 0) triples in the order top-left, bottom-left, top-right,
  // bottom-right. The fire test relies on this order: Quad(10, 200, 300, 280) reads back as
  // corner[0] = (10, 200, 0) and corner[3] = (300, 280, 0).
  Bytes& Quad(float x0, float y0, float x3, float y3) {
    return F(x0).F(y0).F(0).F(x0).F(y3).F(0).F(x3).F(y0).F(0).F(x3).F(y3).F(0);
  }
  // The DS_FX_Constructor block of `version` (speed 25, the given effect), then a
  // version-1 DS_ABObj_Constructor block.
  Bytes& Fx(uint32_t version, int64_t effect = 92) {
    // A fixed identity, so every call writes the same bytes and written blocks can be compared
    // byte for byte.
    const gw::Guid id{0x37DF19F4, 0x48C5, 0x4BFA, {0xB7, 0xDC, 0x15, 0x3B, 0x4A, 0x95, 0xB9, 0xCB}};
    // The fields in stream order: the class name, then version, speed 25, an integer 0, the GUID,
    // an empty string, a true flag and the effect link. Only the version decides which of the
    // later fields follow.
    Str(u"DS_FX_Constructor").U32(version).U32(25).I32(0).Guid(id).Str(u"").B8(true).Link(u"common_res.dll", effect);
    // From version 2 on, the mask scale is in the block. 50 is also the value a version-1 block
    // leaves in place, so the two read alike.
    if (version >= 2) U32(50);
    // From version 3 on, the region's four corners and its integer flag are in the base block,
    // here all zero.
    if (version >= 3) Quad(0, 0, 0, 0).I32(0);
    // Every kind's fields end with the object block. Its name is what a read leaves in `name`.
    return Str(u"DS_ABObj_Constructor").U32(1).Str(u"Fire brush");
  }
};

using gw::test::ReadFields;
using gw::test::WriteFields;

// ---- per-frame values ----

TEST(ExpandFX, TriangleWaveRunsFromMinusOneToOneAndBackOverTwoPi) {
  const struct {
    float position, wave;
  } cases[] = {{0, -1}, {kPi / 2, 0}, {kPi, 1}, {3 * kPi / 2, 0}, {2 * kPi, -1}, {-kPi / 2, 0}, {-kPi, 1}};
  // Wave(p, false) is a triangle with period 2π that bottoms out at -1 at 0 and peaks at 1 at π.
  // So π/2 and 3π/2 sit halfway at 0, and the negative inputs mirror the positive ones (-π gives
  // 1).
  for (const auto& c : cases) EXPECT_NEAR(DS_ExpandFX::Wave(c.position, false), c.wave, 1e-5) << c.position;
  // With the sine flag set, the wave is plain sin(p).
  EXPECT_NEAR(DS_ExpandFX::Wave(1.0f, true), std::sin(1.0f), 1e-6);
}

TEST(ExpandFX, OutFiftyInZeroOnTheTriangleWaveOnlyEverSwells) {
  DS_ExpandFX fx;  // out 50 (0.25), in 0
  for (float intensity : {1.0f, 0.5f}) {
    float highest = 0;
    // 0.01 steps over 20 radians pass the peaks at π, 3π and 5π closely enough that the highest
    // sample lies within 1e-3 of the true top.
    for (float p = 0; p < 20; p += 0.01f) {
      const gw::Vec2 a = DS_ExpandFX::Amplitude(DS_ExpandFX::Wave(p, false), fx.outAmount.Scaled(),
                                                fx.inAmount.Scaled(), intensity);
      ASSERT_EQ(a.y, 0.0f) << p;
      ASSERT_GE(a.x, 0.0f);
      // The swell is bounded by out × intensity: 0.25 at intensity 1 and 0.125 at 0.5. The 1e-6
      // absorbs float rounding.
      ASSERT_LE(a.x, 0.25f * intensity + 1e-6f);
      highest = std::max(highest, a.x);
    }
    EXPECT_NEAR(highest, 0.25f * intensity, 1e-3);
  }
  // The bottom of the wave: nothing at all.
  const gw::Vec2 bottom = DS_ExpandFX::Amplitude(DS_ExpandFX::Wave(0, false), 0.25f, 0, 1);
  EXPECT_EQ(bottom.x, 0.0f);
  EXPECT_EQ(bottom.y, 0.0f);
  // Drawing in (in > out at the bottom) goes to the second component.
  const gw::Vec2 in = DS_ExpandFX::Amplitude(-1, 0.05f, 0.2f, 1);
  EXPECT_EQ(in.x, 0.0f);
  EXPECT_NEAR(in.y, 0.2f, 1e-6);
}

TEST(RotationFX, CoordTransformTurnsSquashesAlongItsAxisAndTreatsSquashZeroAsACircle) {
  const float s = std::sin(0.5f), c = std::cos(0.5f);
  struct Case {
    float turn, squash;
    unsigned axis;
    float m[4];
  } cases[] = {
      {kPi / 2, 1, 0, {0, 1, -1, 0}},
      {0.5f, 0, 0, {c, s, -s, c}},        // squash 0 (the default): a plain turn
      {0.5f, 0.5f, 0, {c, s * 0.5f, -s / 0.5f, c}},
      {0.5f, 0.5f, 90, {c, s / 0.5f, -s * 0.5f, c}},  // the ellipse's axis turned a quarter
      {0.5f, 0.5f, 360, {c, s * 0.5f, -s / 0.5f, c}},
  };
  // Axis 90 swaps where q multiplies and divides, while axis 360 gives the same matrix as axis 0.
  for (const Case& k : cases) {
    const auto m = DS_RotationFX::CoordTransform(k.turn, k.squash, k.axis);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(m[i], k.m[i], 1e-5) << "turn " << k.turn << " axis " << k.axis << " #" << i;
  }
}

TEST(RotationFX, TurnFollowsTheClockAndReverses) {
  DS_RotationFX fx;
  // Speed 200 is one radian per clock second, so the turn equals the time passed.
  fx.speed.Set(200, nullptr);  // 1 radian per second
  fx.UpdateEffect(0.2f);
  // The turn is taken from the clock time rather than summed per update. Reversing at 0.4 gives
  // -0.4, not 0.2 - 0.2.
  EXPECT_NEAR(fx.Turn(), 0.2f, 1e-6);
  fx.reverse.Load(1);
  fx.UpdateEffect(0.4f);
  EXPECT_NEAR(fx.Turn(), -0.4f, 1e-6);
  EXPECT_EQ(fx.Timeline().fadeStyle.Value(), 2);
  EXPECT_TRUE(fx.effectFile.Name().empty());  // the show's effect decides
}

TEST(BendFX, AngleSwingsBetweenAAndMinusB) {
  // BendAngle(p, a, b, wobble) gives +a at the top of the sine (π/2) and -b at the bottom (3π/2),
  // so the two sides of the swing can differ.
  EXPECT_NEAR(DS_BendFX::BendAngle(kPi / 2, 0.1f, 0.04f, 0), 0.1f, 1e-6);
  EXPECT_NEAR(DS_BendFX::BendAngle(3 * kPi / 2, 0.1f, 0.04f, 0), -0.04f, 1e-6);
  // Wobble 1 scales the swing by 1 + sin(noise), never more than twice it; other values
  // leave it alone.
  for (float p = 0; p < 5; p += 0.37f) {
    const float plain = DS_BendFX::BendAngle(p, 0.1f, 0.1f, 0);
    // Only wobble 1 changes the angle: wobble 2 must equal the plain value exactly.
    EXPECT_EQ(DS_BendFX::BendAngle(p, 0.1f, 0.1f, 2), plain);
    // 1 + sin(noise) lies in [0, 2], so the wobbled angle can be at most twice the plain one in
    // size.
    EXPECT_LE(std::fabs(DS_BendFX::BendAngle(p, 0.1f, 0.1f, 1)), 2 * std::fabs(plain) + 1e-6f);
  }
}

TEST(PerspectiveFX, AmplitudesByStyleAndNothingAtIntensityZero) {
  // depth 2 (f = 0.5), swing 10, at the top of the swing (e = 1).
  const struct {
    int style;
    float position, amplitude, pAmplitude;
  } cases[] = {{0, kPi / 2, -0.5f, 10}, {1, kPi / 2, -0.5f, -10}, {2, kPi / 2, -0.5f, 10},
               {2, -kPi / 2, -0.5f, -10}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    const auto a = DS_PerspectiveFX::ComputeAmplitudes(c.position, 2, 10, c.style, 1);
    EXPECT_NEAR(a.amplitude, c.amplitude, 1e-5) << c.style;
    EXPECT_NEAR(a.pAmplitude, c.pAmplitude, 1e-4) << c.style;
  }
  // Intensity 0 zeroes both amplitudes whatever the style and position.
  const auto off = DS_PerspectiveFX::ComputeAmplitudes(kPi / 2, 2, 10, 2, 0);
  EXPECT_EQ(off.amplitude, 0.0f);
  EXPECT_EQ(off.pAmplitude, 0.0f);
}

TEST(PatternBrush, FramesAdvanceOnTheClockWrapAndRestartWhenTheClockGoesBack) {
  gw::gfx::RecordingDevice device(64, 64);
  const uint32_t texel = 0xFFFFFFFFu;
  gw::gfx::TextureLevelData level{&texel, 0};
  std::vector<gw::gfx::TexturePtr> frames;
  // Three 1×1 white textures. Only their count matters, since the test watches the frame index.
  for (int i = 0; i < 3; ++i) frames.push_back(device.CreateTexture({1, 1}, {&level, 1}, false, nullptr));

  DS_PatternBrush fx;  // clock: 1 per second
  fx.SetFrames(frames, {0.25f, 0.25f, 0.25f}, 1, 1);
  std::vector<size_t> seen;
  // Sixteen samples from 0.1 to 1.6. The bound 1.65 keeps the sixteenth sample despite the
  // rounding of repeated 0.1f additions.
  for (float t = 0.1f; t < 1.65f; t += 0.1f) {
    fx.UpdateEffect(t);
    seen.push_back(fx.CurrentFrame());
  }
  // A frame stays until its 0.25 is exceeded: changes at 0.3, 0.6, 0.9 (wrap), 1.2, 1.5.
  const std::vector<size_t> expected = {0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1, 1, 1, 2, 2};
  EXPECT_EQ(seen, expected);

  // The clock put back: the measure starts again from there.
  fx.speed.SetPosition(0.0f);
  fx.UpdateEffect(1.7f);  // +0.1
  const size_t after = fx.CurrentFrame();
  fx.UpdateEffect(1.9f);  // 0.2 since the restart: not more than the duration
  EXPECT_EQ(fx.CurrentFrame(), after);
  fx.UpdateEffect(2.0f);
  // 0.3 since the restart exceeds the 0.25 duration, so the brush moves one frame on, wrapping
  // after the third.
  EXPECT_EQ(fx.CurrentFrame(), (after + 1) % 3);

  // A single picture never changes; a damaged list with fewer durations keeps the last.
  fx.SetFrames({frames[0]}, {}, 1, 1);
  fx.UpdateEffect(3.0f);
  EXPECT_EQ(fx.CurrentFrame(), 0u);
  // Three frames but one duration of 0.05: frames without their own duration use the last one.
  // Each 0.1 step then advances a frame, giving 0, 1 and then 2.
  fx.SetFrames(frames, {0.05f}, 1, 1);
  fx.UpdateEffect(3.1f);
  fx.UpdateEffect(3.2f);
  EXPECT_EQ(fx.CurrentFrame(), 2u);
}

// ---- the built-in effects declare every parameter and technique their kinds use ----

TEST(AreaKindEffects, DeclareWhatTheirKindsSet) {
  using gw::effect::ParamType;
  const ParamType f1 = ParamType::kFloat, f2 = ParamType::kFloat2, f3 = ParamType::kFloat3,
                  f4 = ParamType::kFloat4, tex = ParamType::kTexture, mat = ParamType::kMatrix;
  struct Param {
    const char* name;
    ParamType type;
  };
  struct Case {
    uint32_t number;
    std::vector<const char*> techniques;
    std::vector<Param> params;
  };
  // Scale, Mask and Background are set by the common path for every kind, so each case checks them
  // on top of its own list.
  const std::vector<Param> common = {{"Scale", f4}, {"Mask", tex}, {"Background", tex}};
  // Each case is an effect number with the techniques and typed parameters its kind sets. 103 is
  // the radial wave's link in the stream test, 110, 111 and 112 are the links the drawing tests
  // load, and 92 is the fire's default in Bytes::Fx.
  const std::vector<Case> cases = {
      {102, {"Main", "MainFX"}, {{"amplitude", f2}, {"center", f2}}},
      {103, {"Main", "MainFX"}, {{"bg_scale_factor", f2}, {"center", f2}, {"frequency", f1}, {"amplitude", f1}, {"time", f1}}},
      {110, {"Main", "MainFX"}, {{"coord_transf", f4}, {"offset", f2}, {"mix_color", f4}}},
      {111, {"Main", "MainFX"}, {{"Center", f2}, {"Angle", f1}, {"Bend", f1}}},
      {112, {"Main", "MainFX"}, {{"Center", f2}, {"Ln", f3}, {"Lt", f3}, {"t", f2}, {"n", f2}, {"amplitude", f1}, {"p_amplitude", f1}}},
      {78, {"Main", "MainFX"}, {{"mix_color", f4}, {"Pattern", tex}, {"scale", f2}, {"offset", f2}, {"coord_transf", f4}}},
      {75, {"Main", "MainFX"}, {{"offset", f2}}},
      {92, {"Main", "AsEffect", "Copy"},
       {{"WorldViewProj", mat}, {"ViewProj", mat}, {"Noise", tex}, {"Pattern", tex}, {"c11", f2}, {"c12", f2},
        {"c13", f2}, {"bg_scale_factor", f2}, {"ColorK1", f3}, {"ColorK2", f3}, {"Brightness", f1}, {"Density", f1},
        {"PictureSize", f2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // The description is parsed with an empty second argument. A failed parse stops this case and
    // reports the parser's error text.
    const gw::effect::ParseResult r = gw::effect::LoadEffectDesc(c.number, {});
    ASSERT_TRUE(r.ok) << r.ErrorText();
    for (const char* t : c.techniques) EXPECT_NE(r.effect.FindTechnique(t), nullptr) << t;
    std::vector<Param> all = c.params;
    // The fire sets no "Scale": it places itself by its grid.
    all.insert(all.end(), common.begin() + (c.number == 92 ? 1 : 0), common.end());
    for (const Param& p : all) {
      const gw::effect::ParamDesc* d = r.effect.FindParam(p.name);
      ASSERT_NE(d, nullptr) << p.name;
      EXPECT_EQ(d->type, p.type) << p.name;
    }
  }
}

// ---- stream blocks ----

TEST(FireFX, VersionTwoCarriesRegionAndFlagInsideItsOwnBlock) {
  // A version-2 fire block: its own region and flag, colours, a stored integer, the pattern and
  // noise links, the flag, then three raw settings. The FX block that follows is itself version 2,
  // so it carries no region of its own.
  const std::vector<uint8_t> v2 = Bytes()
                                      .Quad(10, 200, 300, 280)
                                      .U32(0x0000A0FFu)
                                      .U32(0x00000080u)
                                      .I32(7)
                                      .Link(u"common_res.dll", 7)
                                      .Link(u"common_res.dll", 8)
                                      .I32(1)
                                      .U32(60)
                                      .U32(30)
                                      .U32(200)
                                      .Fx(2)
                                      .Get();
  DS_FireFX fire;
  // ReadFields answers the bytes left over, so 0 means the block was consumed exactly.
  EXPECT_EQ(ReadFields(fire, 2, v2), 0u);
  EXPECT_EQ(fire.region.corner[0].Value(), (D3DXVECTOR3{10, 200, 0}));
  EXPECT_EQ(fire.region.corner[3].Value(), (D3DXVECTOR3{300, 280, 0}));
  EXPECT_EQ(fire.regionFlag.Value(), 1);
  EXPECT_EQ(fire.flameColor.Value(), 0x0000A0FFu);
  EXPECT_EQ(fire.storedInteger.Value(), 7);
  EXPECT_EQ(fire.pattern.Number(), 7);
  EXPECT_NEAR(fire.density.Scaled(), -0.4f, 1e-6);
  EXPECT_NEAR(fire.brightness.Scaled(), 0.6f, 1e-6);
  EXPECT_NEAR(fire.tiling.Scaled(), 2.0f, 1e-6);
  EXPECT_EQ(fire.speed.Value(), 25u);

  // Version 1: no members of its own; everything keeps its default.
  DS_FireFX v1;
  // A version-1 fire block has only the base blocks, so every fire member keeps its constructor
  // value.
  EXPECT_EQ(ReadFields(v1, 1, Bytes().Fx(3).Get()), 0u);
  EXPECT_EQ(v1.flameColor.Value(), 0x0000FFFFu);
  EXPECT_EQ(v1.baseColor.Value(), 0x000000FFu);
  EXPECT_EQ(v1.pattern.Number(), DS_FireFX::kPatternNumber);
  EXPECT_EQ(v1.noise.Number(), DS_FireFX::kNoiseNumber);
  EXPECT_NEAR(v1.density.Scaled(), 0.0f, 1e-6);
  EXPECT_NEAR(v1.brightness.Scaled(), 0.3f, 1e-6);
  EXPECT_NEAR(v1.tiling.Scaled(), 1.0f, 1e-6);

  // Version 3 (written): the members in order, region and flag in the base block.
  fire.maskScale.Set(40, nullptr);
  const std::vector<uint8_t> v3 = WriteFields(fire);
  DS_FireFX back;
  EXPECT_EQ(ReadFields(back, 3, v3), 0u);
  EXPECT_EQ(back.region.corner[3].Value(), (D3DXVECTOR3{300, 280, 0}));
  EXPECT_EQ(back.regionFlag.Value(), 1);
  EXPECT_EQ(back.maskScale.Value(), 40u);
  EXPECT_EQ(back.tiling.Value(), 200u);
  EXPECT_EQ(back.maskId, fire.maskId);
  // Writing the read-back object again must give identical bytes, so nothing is lost or reordered
  // on a second round trip.
  EXPECT_EQ(WriteFields(back), v3);
}

TEST(RadialWaveFX, VersionOneKeepsAllFourDefaultsVersionTwoReadsThem) {
  // A version-1 radial-wave stream is only the centre block (with its centre 960, 540, 0) followed
  // by a version-3 FX block using effect 103.
  const std::vector<uint8_t> central = Bytes().Str(u"DS_CentralBased").U32(1).F(960).F(540).F(0).Fx(3, 103).Get();
  DS_RadialWaveFX v1;
  // A non-default value checks that a version-1 read leaves the member untouched instead of
  // resetting it.
  v1.amplitude.Set(9, nullptr);  // not touched by a version-1 block
  EXPECT_EQ(ReadFields(v1, 1, central), 0u);
  EXPECT_EQ(v1.amplitude.Value(), 9u);
  EXPECT_EQ(v1.wavelength.Value(), 0u);
  EXPECT_NEAR(v1.ringScale.Scaled(), 25.0f, 1e-6);
  EXPECT_EQ(v1.outward.Value(), 0);
  EXPECT_EQ(v1.center.Value(), (D3DXVECTOR3{960, 540, 0}));

  // Version 2 puts the four 4-byte members ahead of the centre block, in the order amplitude,
  // wavelength, ring scale and outward flag.
  std::vector<uint8_t> v2 = Bytes().U32(4).U32(14).U32(50).I32(0).Get();
  v2.insert(v2.end(), central.begin(), central.end());
  DS_RadialWaveFX wave;
  EXPECT_EQ(ReadFields(wave, 2, v2), 0u);
  EXPECT_NEAR(wave.amplitude.Scaled(), 0.001f, 1e-7);
  EXPECT_NEAR(wave.wavelength.Scaled(), 0.0024f, 1e-7);
  EXPECT_NEAR(wave.ringScale.Scaled(), 75.0f, 1e-5);
  // The block written starts with the four members as read.
  const std::vector<uint8_t> written = WriteFields(wave);
  ASSERT_GE(written.size(), 16u);
  // The four members take 16 bytes, so the first 16 written bytes must match the ones read.
  EXPECT_TRUE(std::equal(v2.begin(), v2.begin() + 16, written.begin()));
}

// Every kind writes what it reads (in the stream and in JSON, through the object
// registry by its class name), and a copy keeps every setting.
TEST(AreaKinds, WrittenBlocksReadBackTheSameAndClonesKeepTheirSettings) {
  // A function-local static runs the registration once per process, even when the test body runs
  // again under repeated test runs.
  static const bool registered = [] {
#define GW_REGISTER(CLASS) GwRegisterClass_##CLASS();
    GW_AREA_KINDS(GW_REGISTER)
#undef GW_REGISTER
    return true;
  }();
  ASSERT_TRUE(registered);
  // Every configured kind gets non-default values, so the comparisons below check more than
  // constructor defaults.
  auto expand = std::make_unique<DS_ExpandFX>();
  expand->inAmount.Set(12, nullptr);
  expand->sineWave.Load(1);
  auto rotation = std::make_unique<DS_RotationFX>();
  rotation->squash.Set(700, nullptr);
  rotation->axisAngle.Load(30);
  auto bend = std::make_unique<DS_BendFX>();
  bend->bendB.Set(33, nullptr);
  bend->wobble.Load(1);
  auto perspective = std::make_unique<DS_PerspectiveFX>();
  perspective->depth.Set(250, nullptr);
  perspective->swingStyle.Load(2);
  perspective->lineDirection.Load(45);
  auto pattern = std::make_unique<DS_PatternBrushC>();
  pattern->pattern.Load({u"C:\\tiles.png", 1234});
  pattern->patternAngle.Load(15);
  pattern->offsetY.Set(3, nullptr);
  auto copy = std::make_unique<DS_BackgroundCopy>();
  copy->copyRect.centerX.Load(-40);
  copy->copyRect.bottom.Load(17);
  copy->shiftDown.Load(1);

  std::vector<std::unique_ptr<DS_FX_Constructor>> kinds;
  kinds.push_back(std::move(expand));
  kinds.push_back(std::move(rotation));
  kinds.push_back(std::move(bend));
  kinds.push_back(std::move(perspective));
  kinds.push_back(std::move(pattern));
  kinds.push_back(std::move(copy));
  kinds.push_back(std::make_unique<DS_RadialWaveFX>());
  kinds.push_back(std::make_unique<DS_FireFX>());
  kinds.push_back(std::make_unique<DS_PatternBrush>());
  for (auto& kind : kinds) {
    SCOPED_TRACE(gw::ToUtf8(std::u16string(kind->ClassName())));
    // A non-empty name, so the object block's string also takes part in each comparison.
    kind->name = u"brush";
    const std::vector<uint8_t> bytes = WriteFields(*kind);
    std::unique_ptr<DS_ABObj_Constructor> fresh = kind->Clone();
    EXPECT_EQ(WriteFields(*fresh), bytes);  // the clone keeps everything
    EXPECT_EQ(fresh->ClassName(), kind->ClassName());
    // Reading the bytes back at the kind's current version must consume them all and reproduce
    // them.
    EXPECT_EQ(ReadFields(*fresh, kind->CurrentVersion(), bytes), 0u);
    EXPECT_EQ(WriteFields(*fresh), bytes);

    gw::JsonWriterArchive out;
    // The JSON path goes through the registry: ReadObject rebuilds the object from the class name
    // in the text, so a kind missing from the registration list would fail here.
    gw::WriteObject(out, nullptr, kind.get());
    gw::JsonReaderArchive in(out.Text());
    std::unique_ptr<DS_ABObj_Constructor> fromJson(gw::ReadObject(in));
    ASSERT_NE(fromJson, nullptr) << out.Text();
    EXPECT_EQ(fromJson->ClassName(), kind->ClassName());
    EXPECT_EQ(WriteFields(*fromJson), bytes) << out.Text();
  }
}

// ---- parameters handed to the effects, on the recording device ----

class KindParameters : public testing::Test {
 protected:
  // A 16:9 picture, small enough for the recording device, with the width as the longer side as in
  // the aspect checks below.
  static constexpr uint32_t kW = 192, kH = 108;

  // Draws `object` for one frame and answers the draws it made.
  std::vector<const RecordedCall*> Draw(DS_ABObj& object) {
    // Clearing first leaves only this frame's calls in the device's record.
    device.ClearCalls();
    scene.Frame({&object});
    std::vector<const RecordedCall*> mine;
    // The background's own picture quad and border bars come first and last; keep the
    // draws made with a program other than the fixed one, i.e. the effect's passes.
    for (const RecordedCall* d : device.Draws())
      if (d->state.program != nullptr) mine.push_back(d);
    return mine;
  }
  // Answers the values last set for `name` on the brush's effect, or nothing when the brush has no
  // effect.
  static std::vector<float> Floats(DS_ABObj& object, const char* name) {
    const auto& fx = AreaScene::BrushOf(object).Effect();
    if (!fx) return {};
    auto span = fx->Floats(name);
    return {span.begin(), span.end()};
  }
  // The brush with its mask painted over the whole picture: an unpainted mask draws nothing.
  std::shared_ptr<DS_ABObj> PaintedBrush(const DS_FX_Constructor& d) { return scene.Brush(d, 0, 0, kW, kH); }
  // Intensity 0 (envelopes, none at the loop time) or 1 (always on).
  static void SetIntensity(DS_ABObj& object, bool on) {
    auto& timeline = object.Description().Timeline();
    // Mode 0 keeps the object on, while mode 2 leaves it to envelopes that have none at the loop
    // time, which gives intensity 0.
    timeline.mode.Load(on ? 0 : 2);
  }

  gw::gfx::RecordingDevice device{kW, kH};
  AreaScene scene{device, kW, kH};
};

void ExpectFloats(const std::vector<float>& got, std::vector<float> want, const char* name) {
  ASSERT_GE(got.size(), want.size()) << name;
  // The tolerance grows with the expected value: 1e-4 × max(1, |want|), so 1/0.0024 ≈ 416.67 may
  // be off by about 0.042. Only the first want.size() values are checked, so a wider parameter can
  // be tested by its leading components.
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f * std::max(1.0f, std::fabs(want[i]))) << name << "[" << i << "]";
}

TEST_F(KindParameters, RadialWaveFromTheShowsExampleValues) {
  DS_RadialWaveFX d;
  d.amplitude.Set(4, nullptr);
  d.wavelength.Set(14, nullptr);
  d.ringScale.Set(50, nullptr);
  d.center.Load({96, 27, 0});
  auto object = PaintedBrush(d);
  // At 50 clock units per second, 0.5 s brings the clock to 25. This is the 25 in the expected
  // time.
  AreaScene::RunTo(*object, 0, 0.5f);  // speed 50 per second
  ASSERT_EQ(Draw(*object).size(), 1u);
  // bg_scale_factor is (1, height/width) and Scale is (width/height, 1) for the 192×108 picture.
  // Together they correct for the aspect ratio.
  ExpectFloats(Floats(*object, "bg_scale_factor"), {1, 108.0f / 192.0f}, "bg_scale_factor");
  // The centre is normalised by the picture size: 96/192 = 0.5 and 27/108 = 0.25.
  ExpectFloats(Floats(*object, "center"), {0.5f, 0.25f}, "center");
  // The frequency is the reciprocal of the scaled wavelength, 1/0.0024.
  ExpectFloats(Floats(*object, "frequency"), {1 / 0.0024f}, "frequency");
  ExpectFloats(Floats(*object, "amplitude"), {0.001f}, "amplitude");
  // The time is -0.08 × clock when the wave runs inward. The outward flag flips its sign, as
  // checked below.
  ExpectFloats(Floats(*object, "time"), {-0.08f * 25.0f}, "time");
  ExpectFloats(Floats(*object, "Scale"), {192.0f / 108.0f, 1}, "Scale");
  d.outward.Load(1);
  // A fresh brush from the changed description. The first brush keeps the settings it was created
  // with.
  auto outward = scene.Brush(d);
  AreaScene::RunTo(*outward, 0, 0.5f);
  Draw(*outward);
  ExpectFloats(Floats(*outward, "time"), {0.08f * 25.0f}, "time outward");
  SetIntensity(*object, false);
  Draw(*object);
  ExpectFloats(Floats(*object, "amplitude"), {0}, "amplitude at intensity 0");
}

TEST_F(KindParameters, FireSetsItsColoursClocksAndFadesAndDrawsItsGrid) {
  DS_FireFX d;
  d.region.corner[0].Load({0, 54, 0});
  d.region.corner[1].Load({0, 108, 0});
  d.region.corner[2].Load({192, 54, 0});
  d.region.corner[3].Load({192, 108, 0});
  // Tiling 0.5 scales only the across direction: the last vertex's u is 1/0.5 = 2 while v stays 1.
  d.tiling.Set(50, nullptr);  // 0.5: the pattern twice across
  auto object = scene.Brush(d);
  AreaScene::RunTo(*object, 0, 1.0f);
  const auto draws = Draw(*object);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->kind, RecordedCall::Kind::DrawIndexed);
  // An 8×8 grid has 81 vertices and 2 triangles per cell, 128 in all. Vertex 80 is the last one,
  // at the bottom-right corner of the region.
  EXPECT_EQ(draws[0]->primitiveCount, 128u);  // 8 × 8 cells
  // The grid: picture pixels, pattern coordinates 0 ... 1 / tiling across.
  const auto last = draws[0]->Vertex<gw::gfx::VertexPT>(80);
  EXPECT_FLOAT_EQ(last.x, 192);
  EXPECT_FLOAT_EQ(last.y, 108);
  EXPECT_FLOAT_EQ(last.u, 2);
  EXPECT_FLOAT_EQ(last.v, 1);
  ExpectFloats(Floats(*object, "ColorK1"), {1, 0, 0}, "ColorK1");
  ExpectFloats(Floats(*object, "ColorK2"), {0, 1, 0}, "ColorK2");
  ExpectFloats(Floats(*object, "c11"), {0, 1.3f}, "c11");
  ExpectFloats(Floats(*object, "c12"), {0, 2.1f}, "c12");
  ExpectFloats(Floats(*object, "c13"), {0, 2.3f}, "c13");
  // Brightness 0.3 and density 0 are the fire's defaults. At intensity 0 these become 0 and -1.
  ExpectFloats(Floats(*object, "Brightness"), {0.3f}, "Brightness");
  ExpectFloats(Floats(*object, "Density"), {0}, "Density");
  ExpectFloats(Floats(*object, "PictureSize"), {192, 108}, "PictureSize");
  ExpectFloats(Floats(*object, "bg_scale_factor"), {1, 1}, "bg_scale_factor");
  SetIntensity(*object, false);
  Draw(*object);
  ExpectFloats(Floats(*object, "Brightness"), {0}, "Brightness at intensity 0");
  ExpectFloats(Floats(*object, "Density"), {-1}, "Density at intensity 0");

  // Reading the scene, the fire starts on a fresh target: the scene goes down first.
  d.readsScene.Load(1);
  auto reader = scene.Brush(d);
  const auto both = Draw(*reader);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0]->kind, RecordedCall::Kind::Draw);
  EXPECT_EQ(both[1]->kind, RecordedCall::Kind::DrawIndexed);
}

TEST_F(KindParameters, PictureKindsSetTheirParametersAndScaleByIntensity) {
  DS_ExpandFX expand;
  expand.center.Load({48, 54, 0});
  DS_RotationFX rotation;
  rotation.effectFile.Load({u"common_res.dll", 110});
  rotation.center.Load({96, 54, 0});
  rotation.Timeline().fadeStyle.Load(1);
  DS_BackgroundCopy copy;
  copy.copyRect.centerX.Load(48);
  copy.copyRect.centerY.Load(-27);
  copy.shiftRight.Load(1);
  DS_BendFX bend;
  bend.effectFile.Load({u"common_res.dll", 111});
  bend.bendA.Set(50, nullptr);
  bend.bendB.Set(50, nullptr);
  bend.speed.Set(50, nullptr);
  bend.center.Load({96, 108, 0});
  bend.region.corner[3].Load({192, 108, 0});
  bend.region.corner[1].Load({0, 108, 0});
  bend.region.corner[2].Load({192, 0, 0});

  auto e = PaintedBrush(expand);
  auto r = PaintedBrush(rotation);
  auto c = PaintedBrush(copy);
  auto b = scene.Brush(bend);
  // Running to π puts the expand wave at its top, so its amplitude is the full default out value
  // of 0.25.
  for (auto* o : {e.get(), r.get(), c.get(), b.get()}) AreaScene::RunTo(*o, 0, kPi);
  EXPECT_EQ(Draw(*e).size(), 1u);
  ExpectFloats(Floats(*e, "amplitude"), {0.25f, 0}, "expand amplitude");  // top of the wave
  // The expand centre (48, 54) normalises to (0.25, 0.5).
  ExpectFloats(Floats(*e, "center"), {0.25f, 0.5f}, "expand center");
  EXPECT_EQ(Draw(*r).size(), 1u);
  // The rotation offset is the negated normalised centre: (96, 54) becomes (-0.5, -0.5).
  ExpectFloats(Floats(*r, "offset"), {-0.5f, -0.5f}, "rotation offset");
  ExpectFloats(Floats(*r, "mix_color"), {1, 1, 1, 1}, "rotation mix_color");
  EXPECT_EQ(Draw(*c).size(), 1u);
  // The copy offset is the rectangle centre over the picture size plus the shifts: 48/192 + 1 for
  // shiftRight = 1.25, and -27/108 = -0.25.
  ExpectFloats(Floats(*c, "offset"), {1.25f, -0.25f}, "copy offset");
  const auto grid = Draw(*b);
  ASSERT_EQ(grid.size(), 1u);
  // The bend region's corner[0] keeps (0, 0). Its grid is 2×2 cells, 8 triangles.
  EXPECT_EQ(grid[0]->primitiveCount, 8u);  // 2 × 2 cells
  // The bend centre (96, 108) normalises to (0.5, 1).
  ExpectFloats(Floats(*b, "Center"), {0.5f, 1}, "bend Center");
  ExpectFloats(Floats(*b, "Angle"), {std::sin(kPi) * 0.1f}, "bend Angle");

  for (auto* o : {e.get(), r.get(), b.get()}) SetIntensity(*o, false);
  for (auto* o : {e.get(), r.get(), b.get()}) Draw(*o);
  ExpectFloats(Floats(*e, "amplitude"), {0, 0}, "expand amplitude at intensity 0");
  // With fade style 1 the rotation's intensity goes into the mix colour's alpha, which becomes 0
  // while the colour stays white.
  ExpectFloats(Floats(*r, "mix_color"), {1, 1, 1, 0}, "rotation mix_color at intensity 0");
  ExpectFloats(Floats(*b, "Angle"), {0}, "bend Angle at intensity 0");
}

TEST_F(KindParameters, PatternBrushTilesAtItsScaleAndDrawsNothingWithoutAPicture) {
  const ResourceKey tile = scene.Pictures().Add(4, 2, std::vector<uint32_t>(8, 0xFF00FF00u));
  DS_PatternBrush d;
  d.pattern.Load(tile);
  d.patternScale.Set(200, nullptr);  // twice its size: 8 × 4 pixels per tile
  d.flipHorizontal.Load(1);
  d.patternAngle.Load(90);
  auto object = PaintedBrush(d);
  ASSERT_EQ(Draw(*object).size(), 1u);
  // rx = -192 / 8 = -24, ry = 108 / 4 = 27; turned a quarter: (0, rx, -ry, 0).
  ExpectFloats(Floats(*object, "coord_transf"), {0, -24, -27, 0}, "coord_transf");
  ExpectFloats(Floats(*object, "scale"), {2, 1}, "scale");
  ExpectFloats(Floats(*object, "mix_color"), {1, 1, 1, 1}, "mix_color");

  struct Case {
    const char* what;
    ResourceKey pattern;
    unsigned scale;
  } cases[] = {{"a file that is not in the show", {u"C:\\missing.png", 5}, 100},
               {"no pattern at all", {}, 100},
               {"a zero scale", tile, 0}};
  for (const Case& k : cases) {
    DS_PatternBrush none;
    none.pattern.Load(k.pattern);
    none.patternScale.Set(k.scale, nullptr);
    auto o = PaintedBrush(none);
    EXPECT_TRUE(Draw(*o).empty()) << k.what;
    // Updating after an empty frame must not fail. The brush stays usable with nothing to draw.
    AreaScene::RunTo(*o, 0, 1);  // and keeps running
  }
}

TEST_F(KindParameters, MissingEffectOrMaskDrawsNothingAndKeepsRunning) {
  DS_RotationFX noLink;  // the constructor sets no effect: the show must name one
  DS_ExpandFX unknown;
  unknown.effectFile.Load({u"common_res.dll", 9999});
  DS_PerspectiveFX perspective;
  perspective.effectFile.Load({u"common_res.dll", 112});
  perspective.region.corner[3].Load({192, 108, 0});
  // Neither an unset link nor an unknown effect number yields an effect. The brush must then draw
  // nothing and not ask for the scene texture.
  for (DS_FX_Constructor* d : std::initializer_list<DS_FX_Constructor*>{&noLink, &unknown}) {
    auto o = PaintedBrush(*d);
    AreaScene::RunTo(*o, 0, 2);
    EXPECT_TRUE(Draw(*o).empty()) << gw::ToUtf8(std::u16string(d->ClassName()));
    EXPECT_FALSE(o->NeedsSceneTexture());
  }
  // Without a mask texture (no paint surface to bind) nothing is drawn either.
  auto p = scene.Brush(perspective);
  // Taking the mask away after creation leaves the perspective brush with everything but a mask to
  // bind.
  AreaScene::BrushOf(*p).SetMask(nullptr);
  EXPECT_TRUE(Draw(*p).empty());
}

}  // namespace
