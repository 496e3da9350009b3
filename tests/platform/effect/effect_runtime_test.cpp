// The effect runtime against the recording device: pass states, programs, parameters,
// textures, state restore, unknown names and device loss, without a GPU.
#include "platform/effect/effect.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/effect/builtin_effects.h"
#include "platform/effect/effect_loader.h"
#include "platform/effect/effect_parser.h"
#include "platform/effect/effect_trace.h"
#include "platform/effect/program_source.h"
#include "platform/gfx/recording_device.h"

namespace gw::effect {
namespace {

using gfx::RecordingDevice;

constexpr const char* kEffect = R"(
param float   gain = 0.5;
param float2  Offset = 1, 2;
param float[3] weights = 7;
param matrix  xform;
param texture SceneTex;
param texture Bumpmap;
sampler Bumpmap unit 3 filter point address mirror;

technique Glow {
  pass add {
    blend add;
    depth_test off;
    cull none;
    fragment %{ void main() { gw_FragColor = vec4(1.0, 0.0, 0.0, 1.0); } %}
  }
  pass modulate {
    blend modulate;
    depth_write off;
    vertex %{ void main() { gl_Position = gw_FixedPosition(); } %}
    fragment %{ void main() { gw_FragColor = vec4(gain); } %}
  }
}
technique Plain { pass { fragment %{ void main() { gw_FragColor = vec4(0.0); } %} } }
)";

// Returns the parsed description even when parsing fails, so a bad text shows up as a test failure
// with the parser's message and the test goes on with whatever description came back.
EffectDesc Parse(const char* text) {
  ParseResult r = ParseEffect(text);
  EXPECT_TRUE(r.ok) << r.ErrorText();
  return r.effect;
}

// The value a program holds for a uniform, as the device would upload it.
std::vector<float> Uniform(const gfx::ProgramPtr& program, const std::string& name) {
  // Looks the uniform up by name among the program's recorded values. Integer uniforms such as
  // sampler units are widened to floats so one vector type compares both kinds, and a name the
  // program lacks yields an empty vector.
  for (const auto& v : program->Values())
    if (v.name == name) return v.isInt ? std::vector<float>(v.ints.begin(), v.ints.end()) : v.floats;
  return {};
}

// Unit quad in triangle-strip order, with texture coordinates matching its corners; only the state
// recorded with each draw is checked, never these positions.
const gfx::VertexPT kQuad[4] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};

// Runs the drawing protocol with one quad per pass; answers the pass count.
uint32_t DrawQuad(Effect& effect, gfx::Device& device) {
  uint32_t n = 0;
  // Begin writes the pass count. A count of zero, as with an unknown technique or a lost device,
  // skips the loop, so End runs without any draw reaching the device.
  effect.Begin(&n);
  for (uint32_t i = 0; i < n; ++i) {
    effect.BeginPass(i);
    device.DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, kQuad, gfx::kVertexPT);
    effect.EndPass();
  }
  effect.End();
  return n;
}

// Collects every trace while alive as "source: text". The destructor removes the handler so later
// tests do not push into a destroyed vector; only one Traces should exist at a time, since the
// handler is set globally.
struct Traces {
  Traces() {
    SetTraceHandler([this](std::string_view m, std::string_view t) { lines.push_back(std::string(m) + ": " + std::string(t)); });
  }
  ~Traces() { SetTraceHandler(nullptr); }
  std::vector<std::string> lines;
};

TEST(EffectRuntime, RunsEachPassWithItsStatesProgramAndParameters) {
  RecordingDevice device;
  gw::Error error;
  auto effect = Effect::Create(device, Parse(kEffect), "test effect", &error);
  ASSERT_TRUE(effect) << error.message;

  // SceneTex and Bumpmap get distinct textures so the unit each one lands on can be told apart in
  // the recorded state.
  auto scene = device.CreateTexture({4, 4}, {}, false, &error);
  auto bump = device.CreateTexture({4, 4}, {}, false, &error);
  ASSERT_TRUE(scene && bump);
  EXPECT_EQ(effect->SetTexture("SceneTex", scene), kS_OK);
  EXPECT_EQ(effect->SetTexture("Bumpmap", bump), kS_OK);
  EXPECT_EQ(effect->SetFloat("gain", 0.25f), kS_OK);
  const float offset[2] = {0.1f, -0.1f};
  EXPECT_EQ(effect->SetFloatArray("Offset", offset, 2), kS_OK);
  EXPECT_EQ(effect->SetTechnique("Glow"), kS_OK);

  // Whatever the caller had set before Begin comes back after End.
  device.SetBlend(gfx::BlendState::Alpha());
  device.SetRaster({gfx::CullMode::Clockwise});
  device.SetTexture(0, bump);
  // The snapshot is taken after the caller's own blend, cull and unit-0 texture are set, so the
  // comparison after End covers state that the passes overrode.
  const gfx::DeviceState before = device.State();

  EXPECT_EQ(DrawQuad(*effect, device), 2u);
  auto draws = device.Draws();
  ASSERT_EQ(draws.size(), 2u);

  // Pass 0 replaces only the states it names (blend, depth test, cull); depth write is not named
  // and keeps the device's value.
  const gfx::DeviceState& s0 = draws[0]->state;
  EXPECT_EQ(s0.blend, gfx::BlendState::Additive());
  EXPECT_FALSE(s0.depth.test);
  EXPECT_TRUE(s0.depth.write);  // not mentioned: the device's value
  EXPECT_EQ(s0.raster.cull, gfx::CullMode::None);
  ASSERT_TRUE(s0.program);
  EXPECT_EQ(s0.textures[0], scene);  // SceneTex took the lowest free unit
  EXPECT_EQ(s0.textures[3], bump);
  // Bumpmap's sampler line lands on the unit it names: point min and mag filtering, no mip filter,
  // mirror addressing on both axes.
  EXPECT_EQ(s0.samplers[3], (gfx::SamplerState{gfx::Filter::Point, gfx::Filter::Point, gfx::Filter::None,
                                               gfx::Address::Mirror, gfx::Address::Mirror}));
  // SceneTex has no sampler line, so its unit gets the default linear-clamp sampler.
  EXPECT_EQ(s0.samplers[0], gfx::SamplerState::LinearClamp());
  // Sampler uniforms hold the unit number, here 0 and 3, which Uniform reads back as floats.
  EXPECT_EQ(Uniform(s0.program, "SceneTex"), std::vector<float>{0});
  EXPECT_EQ(Uniform(s0.program, "Bumpmap"), std::vector<float>{3});
  EXPECT_EQ(Uniform(s0.program, "gain"), std::vector<float>{0.25f});
  EXPECT_EQ(Uniform(s0.program, "Offset"), (std::vector<float>{0.1f, -0.1f}));
  // The single default 7 fills all three elements of weights.
  EXPECT_EQ(Uniform(s0.program, "weights"), (std::vector<float>{7, 7, 7}));
  // xform was never set, yet all sixteen floats of the matrix are still uploaded.
  EXPECT_EQ(Uniform(s0.program, "xform").size(), 16u);

  // Pass 2 starts again from the caller's state: pass 1's depth and cull do not leak into it.
  const gfx::DeviceState& s1 = draws[1]->state;
  // Modulate multiplies source by destination colour: the destination factor is zero and the
  // source factor is the destination colour.
  EXPECT_EQ(s1.blend, (gfx::BlendState{true, gfx::BlendFactor::DestColor, gfx::BlendFactor::Zero}));
  // Depth test is back on and cull is back to Clockwise, which shows each pass starting from the
  // caller's state rather than from pass 0's.
  EXPECT_TRUE(s1.depth.test);
  EXPECT_FALSE(s1.depth.write);
  EXPECT_EQ(s1.raster.cull, gfx::CullMode::Clockwise);
  ASSERT_TRUE(s1.program);
  EXPECT_NE(s1.program, s0.program);

  const gfx::DeviceState& after = device.State();
  EXPECT_EQ(after.blend, before.blend);
  EXPECT_EQ(after.depth, before.depth);
  EXPECT_EQ(after.raster, before.raster);
  // After End no program stays bound.
  EXPECT_EQ(after.program, nullptr);
  EXPECT_EQ(after.textures, before.textures);
  EXPECT_EQ(after.samplers, before.samplers);
}

// Max is a blend operation, not only a pair of factors, so this checks that the operation does not
// stay behind for the next pass or after End.
TEST(EffectRuntime, BlendMaxKeepsTheLargerValueAndLeavesNoOperationBehind) {
  RecordingDevice device;
  gw::Error error;
  auto effect = Effect::Create(device, Parse(R"(
technique T {
  pass brightest { blend max; fragment %{ void main() { gw_FragColor = vec4(1.0); } %} }
  pass over { blend alpha; fragment %{ void main() { gw_FragColor = vec4(1.0); } %} }
})"), "max effect", &error);
  ASSERT_TRUE(effect) << error.message;
  EXPECT_EQ(DrawQuad(*effect, device), 2u);
  auto draws = device.Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_TRUE(draws[0]->state.blend.enable);
  EXPECT_EQ(draws[0]->state.blend.op, gfx::BlendOp::Max);
  EXPECT_EQ(draws[1]->state.blend.op, gfx::BlendOp::Add);
  // After End the device's operation is Add again, with nothing left of Max.
  EXPECT_EQ(device.State().blend.op, gfx::BlendOp::Add);
}

TEST(EffectRuntime, UnknownTechniqueDrawsNothingAndIsTracedOnce) {
  Traces traces;
  RecordingDevice device;
  auto effect = Effect::Create(device, Parse(kEffect), "test effect", nullptr);
  ASSERT_TRUE(effect);
  // Before any SetTechnique call the first technique in the text is current.
  EXPECT_EQ(effect->CurrentTechnique()->name, "Glow");  // the first one until chosen

  // An unknown name is refused, and from then on Begin reports zero passes.
  EXPECT_NE(effect->SetTechnique("AsEffect"), kS_OK);
  EXPECT_EQ(DrawQuad(*effect, device), 0u);
  // Asking for the same unknown name again is still refused; the trace count below shows only the
  // first refusal was traced.
  EXPECT_NE(effect->SetTechnique("AsEffect"), kS_OK);  // every frame: traced only once
  EXPECT_EQ(DrawQuad(*effect, device), 0u);
  EXPECT_TRUE(device.Draws().empty());
  ASSERT_EQ(traces.lines.size(), 1u);
  EXPECT_NE(traces.lines[0].find("Effect::SetTechnique"), std::string::npos);
  EXPECT_NE(traces.lines[0].find("\"AsEffect\""), std::string::npos);
  EXPECT_NE(traces.lines[0].find("test effect"), std::string::npos);

  // A known name afterwards makes drawing work again with Plain's single pass.
  EXPECT_EQ(effect->SetTechnique("Plain"), kS_OK);
  EXPECT_EQ(DrawQuad(*effect, device), 1u);
  EXPECT_EQ(device.Draws().size(), 1u);
}

TEST(EffectRuntime, UndeclaredNamesAndMismatchedKindsAreIgnored) {
  RecordingDevice device;
  auto effect = Effect::Create(device, Parse(kEffect), "test effect", nullptr);
  ASSERT_TRUE(effect);
  auto tex = device.CreateTexture({2, 2}, {}, false, nullptr);
  const float many[5] = {1, 2, 3, 4, 5};

  // Each call names an undeclared parameter, a kind that differs from the declared one, or null
  // data; each must fail and change no stored value.
  EXPECT_NE(effect->SetFloat("stenght", 3.0f), kS_OK);
  EXPECT_NE(effect->SetFloatArray("nothing", many, 5), kS_OK);
  EXPECT_NE(effect->SetMatrix("gain", gw::MatrixScaling(2, 2, 2)), kS_OK);
  EXPECT_NE(effect->SetTexture("gain", tex), kS_OK);
  EXPECT_NE(effect->SetFloat("SceneTex", 1.0f), kS_OK);
  EXPECT_NE(effect->SetFloatArray("gain", nullptr, 1), kS_OK);
  // gain still holds its declared default 0.5.
  EXPECT_EQ(effect->Floats("gain")[0], 0.5f);
  EXPECT_TRUE(effect->Floats("stenght").empty());
  EXPECT_EQ(effect->Texture("SceneTex"), nullptr);

  // Sizes that differ: as many elements as both sides have.
  EXPECT_EQ(effect->SetFloatArray("weights", many, 5), kS_OK);
  EXPECT_EQ(std::vector<float>(effect->Floats("weights").begin(), effect->Floats("weights").end()),
            (std::vector<float>{1, 2, 3}));
  // One value into three elements replaces element 0 only; elements 1 and 2 keep 2 and 3.
  EXPECT_EQ(effect->SetFloatArray("weights", many + 3, 1), kS_OK);
  EXPECT_EQ(effect->Floats("weights")[0], 4.0f);
  EXPECT_EQ(effect->Floats("weights")[1], 2.0f);
  // A scalar set on a float2 replaces element 0 and keeps the declared 2 in element 1.
  EXPECT_EQ(effect->SetFloat("Offset", 9.0f), kS_OK);
  EXPECT_EQ(effect->Floats("Offset")[0], 9.0f);
  EXPECT_EQ(effect->Floats("Offset")[1], 2.0f);
  // MatrixTranslation(1, 2, 3) puts 1, 2 and 3 at indices 12, 13 and 14, so index 13 reads 2.
  EXPECT_EQ(effect->SetMatrix("xform", gw::MatrixTranslation(1, 2, 3)), kS_OK);
  EXPECT_EQ(effect->Floats("xform")[13], 2.0f);  // row 3 holds the translation

  // Drawing still works after all that.
  EXPECT_EQ(DrawQuad(*effect, device), 2u);
}

TEST(EffectRuntime, ProtocolMisuseFailsWithoutTouchingTheDevice) {
  RecordingDevice device;
  auto effect = Effect::Create(device, Parse(kEffect), "test effect", nullptr);
  ASSERT_TRUE(effect);
  // Each call out of order is refused, and no program is bound as a side effect.
  EXPECT_NE(effect->BeginPass(0), kS_OK);
  EXPECT_NE(effect->EndPass(), kS_OK);
  EXPECT_NE(effect->End(), kS_OK);
  EXPECT_EQ(device.State().program, nullptr);

  uint32_t n = 0;
  ASSERT_EQ(effect->Begin(&n), kS_OK);
  // A nested Begin is refused and also writes 0 into the count, so a caller looping on it draws
  // nothing.
  EXPECT_NE(effect->Begin(&n), kS_OK);
  EXPECT_EQ(n, 0u);
  // Glow has two passes, so index 2 is out of range and binds nothing.
  EXPECT_NE(effect->BeginPass(2), kS_OK);
  EXPECT_EQ(device.State().program, nullptr);
  // Passes need not run in order: pass 1 may be started first.
  EXPECT_EQ(effect->BeginPass(1), kS_OK);
  EXPECT_NE(effect->BeginPass(0), kS_OK);  // EndPass first
  EXPECT_EQ(effect->End(), kS_OK);         // ends the open pass too
  EXPECT_EQ(device.State().program, nullptr);
  // Begin accepts a null count pointer.
  EXPECT_EQ(effect->Begin(nullptr), kS_OK);
  EXPECT_EQ(effect->End(), kS_OK);

  // Changing the technique inside Begin/End leaves the running one alone.
  ASSERT_EQ(effect->Begin(&n), kS_OK);
  ASSERT_EQ(n, 2u);
  // The running Begin keeps Glow's passes, so pass 1 below still binds its program.
  effect->SetTechnique("NoSuchTechnique");
  EXPECT_EQ(effect->BeginPass(1), kS_OK);
  EXPECT_NE(device.State().program, nullptr);
  EXPECT_EQ(effect->EndPass(), kS_OK);
  EXPECT_EQ(effect->End(), kS_OK);
}

// Values are uploaded at BeginPass, so a change made between passes reaches the next pass's
// program: 0.75 here, not the 0.5 default.
TEST(EffectRuntime, ParametersSetBetweenPassesApplyAtTheNextPass) {
  RecordingDevice device;
  auto effect = Effect::Create(device, Parse(kEffect), "test effect", nullptr);
  ASSERT_TRUE(effect);
  uint32_t n = 0;
  effect->Begin(&n);
  effect->BeginPass(0);
  effect->EndPass();
  effect->SetFloat("gain", 0.75f);
  effect->BeginPass(1);
  EXPECT_EQ(Uniform(device.State().program, "gain"), std::vector<float>{0.75f});
  effect->EndPass();
  effect->End();
}

TEST(EffectRuntime, SurvivesDeviceLossAndDrawsAgainAfterReset) {
  RecordingDevice device;
  auto effect = Effect::Create(device, Parse(kEffect), "test effect", nullptr);
  ASSERT_TRUE(effect);
  gw::Error error;
  auto target = device.CreateRenderTarget(8, 8, &error);
  auto picture = device.CreateTexture({2, 2}, {}, false, &error);
  ASSERT_TRUE(target && picture);
  // SceneTex gets a render target and Bumpmap a managed texture, because loss treats these two
  // kinds differently.
  effect->SetTexture("SceneTex", target);
  effect->SetTexture("Bumpmap", picture);

  device.SimulateDeviceLoss(1);
  ASSERT_EQ(device.Status(), gfx::DeviceStatus::Lost);
  effect->OnLostDevice();
  EXPECT_EQ(effect->Texture("SceneTex"), nullptr);  // the reset releases render targets
  EXPECT_EQ(effect->Texture("Bumpmap"), picture);   // managed textures survive
  // While the device is lost, Begin reports zero passes.
  EXPECT_EQ(DrawQuad(*effect, device), 0u);

  ASSERT_EQ(device.Status(), gfx::DeviceStatus::NeedsReset);
  ASSERT_EQ(device.Reset(0, 0), gfx::DeviceStatus::Ok);
  effect->OnResetDevice();
  // Drops the draws recorded before the reset so the count below holds only draws made after it.
  device.ClearCalls();
  EXPECT_EQ(DrawQuad(*effect, device), 2u);
  EXPECT_EQ(device.Draws().size(), 2u);
}

// Makes program creation fail the way a GL compiler reports it.
class FailingDevice : public RecordingDevice {
 public:
  // Fails only programs whose fragment text contains "broken", filling in a GL-style log; every
  // other program goes to the recording device.
  gfx::ProgramPtr CreateProgram(const gfx::ProgramSource& source, gw::Error* error) override {
    if (source.fragment.find("broken") != std::string::npos) {
      if (error) *error = {kE_FAIL, "0:7(12): error: syntax error, unexpected IDENTIFIER"};
      return nullptr;
    }
    return RecordingDevice::CreateProgram(source, error);
  }
};

TEST(EffectRuntime, CompileErrorNamesTechniqueAndPassAndCarriesTheLog) {
  Traces traces;
  FailingDevice device;
  gw::Error error;
  // Technique A and pass 0 of B build first; the failure in B's second pass makes the whole
  // creation fail.
  auto effect = Effect::Create(
      device, Parse("technique A { pass { fragment %{ void main(){} %} } }\n"
                    "technique B { pass one { fragment %{ void main(){} %} }\n"
                    "              pass two { fragment %{ broken %} } }"),
      "effect 5", &error);
  EXPECT_FALSE(effect);
  // The message is the effect name, technique, pass index, pass name in parentheses, then the
  // device log unchanged.
  EXPECT_EQ(error.message, "effect 5, technique B, pass 1 (two): 0:7(12): error: syntax error, unexpected IDENTIFIER");
  ASSERT_EQ(traces.lines.size(), 1u);
}

TEST(EffectRuntime, ProgramSourcesDeclareEveryParameterAndPointIntoTheFile) {
  EffectDesc desc = Parse(kEffect);
  const TechniqueDesc& glow = desc.techniques[0];
  // Pass 0 of Glow has no vertex text, so no vertex source is produced.
  gfx::ProgramSource fixed = BuildProgramSource(desc, glow.passes[0], "x");
  EXPECT_TRUE(fixed.vertex.empty());  // the device's fixed-function vertex stage
  for (const char* decl : {"uniform float gain;", "uniform vec2 Offset;", "uniform float weights[3];",
                           "uniform mat4 xform;", "uniform sampler2D SceneTex;", "uniform sampler2D Bumpmap;",
                           "#line 15\n"})
    EXPECT_NE(fixed.fragment.find(decl), std::string::npos) << decl;
  gfx::ProgramSource custom = BuildProgramSource(desc, glow.passes[1], "x");
  // The declarations sit right before the #line and the pass text, which keeps the space that
  // follows "%{".
  EXPECT_NE(custom.vertex.find("uniform sampler2D Bumpmap;\n#line 20\n void main() { gl_Position"), std::string::npos)
      << custom.vertex;
}

TEST(EffectLoader, BinaryEffectGetsTheBuiltinAndBadTextGetsAnError) {
  RecordingDevice device;
  gw::Error error;
  const uint8_t binary[] = {0x01, 0x09, 0xFF, 0xFE, 0, 0, 0, 0};
  // The binary data for effect number 63 yields the built-in effect, which offers
  // BumpmapDistortLow2 and is named after its number.
  auto effect = LoadEffect(device, 63, binary, &error);
  ASSERT_TRUE(effect) << error.message;
  EXPECT_EQ(effect->SetTechnique("BumpmapDistortLow2"), kS_OK);
  EXPECT_EQ(effect->Name(), "effect 63");

  const std::string bad = "param float x\ntechnique";
  effect = LoadEffect(device, 77, std::span(reinterpret_cast<const uint8_t*>(bad.data()), bad.size()), &error);
  EXPECT_FALSE(effect);
  EXPECT_EQ(error.message, "effect 77: 2:1: expected ';', found 'technique'");
}

}  // namespace
}  // namespace gw::effect

namespace gw::effect {
namespace {

// A device whose work takes `finishDelay` each time it is waited for: a stand-in for passes
// that overrun.
class SlowDevice : public RecordingDevice {
 public:
  // Counts each wait and sleeps for finishDelay, letting the effect's timing see slow passes
  // without a GPU.
  void Finish() override {
    ++finishes;
    std::this_thread::sleep_for(finishDelay);
  }
  std::chrono::milliseconds finishDelay{0};
  int finishes = 0;
};

// Views the string's bytes without copying them, so the string must outlive the span.
std::span<const uint8_t> Bytes(const std::string& s) {
  return std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

TEST(EffectLoader, ShowEffectsAreRefusedWithTheirNumberAndTimedBuiltinsAreNot) {
  SlowDevice device;
  gw::Error error;
  const std::string macro = "technique T { pass { fragment %{\n#define A(x) x x\nvoid main() {} %} } }";
  // A '#' in effect GLSL is refused along with its position.
  EXPECT_FALSE(LoadEffect(device, 90, Bytes(macro), &error));
  EXPECT_EQ(error.message, "effect 90: 2:1: preprocessor directives ('#') are not allowed in effect GLSL");
  const std::string loop =
      "technique T { pass { fragment %{ void main() { float a = 0.0;\n"
      "  for (int i = 0; i < 2000000000; i++) { a += 1.0; } gw_FragColor = vec4(a); } %} } }";
  // A loop bound above 1024 is refused, and the message gives the count found.
  EXPECT_FALSE(LoadEffect(device, 91, Bytes(loop), &error));
  EXPECT_EQ(error.message, "effect 91: 2:7: loop runs 2000000000 times (at most 1024)");

  // A built-in effect runs without waiting for the device, also when its text comes from the
  // program's own module; the same text carried by a show is timed.
  auto builtin = LoadEffect(device, 63, {}, &error);
  ASSERT_TRUE(builtin) << error.message;
  const BuiltinEffect* text = FindBuiltinEffect(170);
  ASSERT_NE(text, nullptr);
  const std::span<const uint8_t> moduleText(reinterpret_cast<const uint8_t*>(text->text.data()), text->text.size());
  auto fromModule = LoadEffect(device, 170, moduleText, &error, EffectOrigin::kProgram);
  ASSERT_TRUE(fromModule) << error.message;
  for (Effect* e : {builtin.get(), fromModule.get()}) {
    uint32_t n = 0;
    e->Begin(&n);
    e->End();
    EXPECT_EQ(e->TimeGuard().count(), 0);
  }
  EXPECT_EQ(device.finishes, 0);
  // The same text without the origin argument is treated as a show effect: its guard is
  // kShowEffectBudget, and Begin/End waits on the device at least once.
  auto carried = LoadEffect(device, 170, moduleText, &error);
  ASSERT_TRUE(carried) << error.message;
  EXPECT_EQ(carried->TimeGuard(), kShowEffectBudget);
  uint32_t n = 0;
  carried->Begin(&n);
  carried->End();
  EXPECT_GT(device.finishes, 0);
}

TEST(EffectLoader, AShowEffectWhosePassesOverrunIsDroppedAndTraced) {
  SlowDevice device;
  gw::Error error;
  std::vector<std::string> traces;
  // The handler captures the local vector by reference and is removed before the checks on it.
  SetTraceHandler([&](std::string_view, std::string_view text) { traces.emplace_back(text); });
  const std::string text = "technique T { pass { fragment %{ void main() { gw_FragColor = vec4(1.0); } %} } }";
  auto effect = LoadEffect(device, 77, Bytes(text), &error);
  ASSERT_TRUE(effect) << error.message;

  auto draw = [&] {
    uint32_t n = 0;
    effect->Begin(&n);
    for (uint32_t i = 0; i < n; ++i) {
      effect->BeginPass(i);
      device.DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, kQuad, gfx::kVertexPT);
      effect->EndPass();
    }
    effect->End();
    return n;
  };
  // Fast draws are kept.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(draw(), 1u);
  EXPECT_FALSE(effect->Dropped());
  EXPECT_GT(device.finishes, 0);
  // Draws that take longer than the budget within a second: the effect draws nothing more.
  device.finishDelay = kShowEffectBudget / 2 + std::chrono::milliseconds(20);
  draw();
  draw();
  EXPECT_TRUE(effect->Dropped());
  device.finishDelay = {};
  // Once dropped, the effect reports zero passes even on a fast device.
  EXPECT_EQ(draw(), 0u);
  SetTraceHandler(nullptr);
  // The drop is traced once, with the effect's number.
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_NE(traces[0].find("effect 77: its passes took"), std::string::npos) << traces[0];
  EXPECT_NE(traces[0].find("dropped"), std::string::npos);
}

}  // namespace
}  // namespace gw::effect
