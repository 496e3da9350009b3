/*
 * Tests the effect text parser and the sources behind it. ParseEffect turns param, sampler and
 * technique declarations, with GLSL stages between %{ and %}, into an EffectDesc. On failure it
 * gives a line, a column and a message, which ErrorText formats as line:column: message. The tests
 * cover parsed defaults and states, error positions, size and count limits, byte order marks, CRLF
 * and the built-in table. LoadEffectDesc uses text bytes when given and falls back to the built-in
 * effect of the same number for empty or binary input.
 */
#include "platform/effect/effect_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/effect/builtin_effects.h"
#include "platform/effect/effect_source.h"

namespace gw::effect {
namespace {

constexpr const char* kTwoPass = R"(
// red, then modulated
param float   gain = 0.5;
param float2  Offset = 1, -2.5e-1;
param float[3] weights = 7;
param matrix  xform;
param texture SceneTex;
param texture Bumpmap;
sampler Bumpmap unit 3 filter point address mirror;

technique Glow {
  pass first {
    blend add;
    depth_test off;
    cull ccw;
    fragment %{ void main() { gw_FragColor = vec4(1.0, 0.0, 0.0, 1.0); } %}
  }
  pass {
    blend dest_color zero;
    depth_write on;
    vertex %{
      void main() { gl_Position = gw_FixedPosition(); }
    %}
    fragment %{
      void main() { gw_FragColor = vec4(gain); }
    %}
  }
}
technique Other { pass p { fragment %{ void main() { gw_FragColor = vec4(0.0); } %} } }
)";

TEST(EffectParser, ReadsParamsSamplersTechniquesAndPasses) {
  ParseResult r = ParseEffect(kTwoPass);
  ASSERT_TRUE(r.ok) << r.ErrorText();
  const EffectDesc& e = r.effect;

  ASSERT_EQ(e.params.size(), 6u);
  EXPECT_EQ(e.params[0].type, ParamType::kFloat);
  EXPECT_EQ(e.params[0].defaults, std::vector<float>{0.5f});
  EXPECT_EQ(e.params[1].type, ParamType::kFloat2);
  // The second default, -2.5e-1, is read as -0.25.
  EXPECT_EQ(e.params[1].defaults, (std::vector<float>{1.0f, -0.25f}));
  EXPECT_EQ(e.params[2].type, ParamType::kFloatArray);
  EXPECT_EQ(e.params[2].count, 3u);
  // One default given for a three-element array fills every element.
  EXPECT_EQ(e.params[2].defaults, (std::vector<float>{7, 7, 7}));
  // A matrix with no default gets the 4 × 4 identity: 16 values with 1 at indices 0 and 15 and 0
  // at index 1.
  ASSERT_EQ(e.params[3].defaults.size(), 16u);
  EXPECT_EQ(e.params[3].defaults[0], 1.0f);
  EXPECT_EQ(e.params[3].defaults[1], 0.0f);
  EXPECT_EQ(e.params[3].defaults[15], 1.0f);

  // Bumpmap took unit 3 explicitly; SceneTex, without a sampler line, the lowest free one.
  const SamplerDesc* bump = e.FindSampler("Bumpmap");
  const SamplerDesc* scene = e.FindSampler("SceneTex");
  ASSERT_TRUE(bump && scene);
  EXPECT_EQ(bump->unit, 3);
  EXPECT_EQ(bump->filter, Filter::kPoint);
  EXPECT_EQ(bump->address, Address::kMirror);
  // With unit 3 taken by Bumpmap, the lowest free unit is 0. A texture without a sampler line gets
  // linear filtering and clamp addressing.
  EXPECT_EQ(scene->unit, 0);
  EXPECT_EQ(scene->filter, Filter::kLinear);
  EXPECT_EQ(scene->address, Address::kClamp);

  ASSERT_EQ(e.techniques.size(), 2u);
  const TechniqueDesc* glow = e.FindTechnique("Glow");
  ASSERT_TRUE(glow);
  ASSERT_EQ(glow->passes.size(), 2u);
  const PassDesc& p0 = glow->passes[0];
  EXPECT_EQ(p0.name, "first");
  EXPECT_EQ(p0.states.blend, true);
  // A bare 'blend add' means source alpha and destination one.
  EXPECT_EQ(p0.states.src, BlendFactor::kSrcAlpha);
  EXPECT_EQ(p0.states.dest, BlendFactor::kOne);
  EXPECT_EQ(p0.states.depthTest, false);
  // States a pass does not write stay unset rather than taking a default.
  EXPECT_FALSE(p0.states.depthWrite.has_value());
  EXPECT_EQ(p0.states.cull, Cull::kCcw);
  EXPECT_TRUE(p0.vertex.empty());
  EXPECT_NE(p0.fragment.find("gw_FragColor = vec4(1.0, 0.0, 0.0, 1.0);"), std::string::npos);
  // A stage's line is that of its opening %{: 16 here, and 21 for the vertex block whose code
  // starts a line later.
  EXPECT_EQ(p0.fragmentLine, 16);

  const PassDesc& p1 = glow->passes[1];
  EXPECT_EQ(p1.states.src, BlendFactor::kDestColor);
  EXPECT_EQ(p1.states.dest, BlendFactor::kZero);
  EXPECT_EQ(p1.states.depthWrite, true);
  EXPECT_FALSE(p1.states.cull.has_value());
  EXPECT_NE(p1.vertex.find("gw_FixedPosition"), std::string::npos);
  EXPECT_EQ(p1.vertexLine, 21);
}

// One refused input, with the 1-based line and column of the error and a phrase its message must
// contain.
struct BadCase {
  const char* text;
  int line, column;
  const char* messagePart;
};

TEST(EffectParser, ReportsErrorsWithLineAndColumn) {
  const std::string frag = "fragment %{ void main(){} %}";
  // Columns count bytes from 1 and point at the offending token. In 'param float4 a = 1, 2;'
  // column 18 is the first default, and in 'blend one;' column 31 is the ';' where a destination
  // factor was due. At end of input the column is one past the last byte, as with 'param float a'
  // at 14.
  const BadCase cases[] = {
      {"param float4 a = 1, 2;", 1, 18, "holds 4 values"},
      {"param float2 a = 1, 2, 3;", 1, 24, "too many default values"},
      {"param float a;\nparam float2 a;", 2, 14, "declared twice"},
      {"param float a = nan;", 1, 17, "expected a number"},
      {"param float a = 1e99;", 1, 17, "not a finite number"},
      {"param float a = 1.2.3;", 1, 17, "not a finite number"},
      {"param float[0] a;", 1, 13, "array size"},
      {"param float[1025] a;", 1, 13, "array size"},
      {"param float[2.5] a;", 1, 13, "array size"},
      {"param texture t = 1;", 1, 17, "no default"},
      {"param vec3 a;", 1, 7, "parameter type"},
      {"param float gl_x;", 1, 13, "reserved"},
      {"param float a", 1, 14, "expected ';', found end of file"},
      {"sampler t;", 1, 9, "not a declared parameter"},
      {"param float t;\nsampler t;", 2, 9, "not a texture"},
      {"param texture a;\nparam texture b;\nsampler a unit 2;\nsampler b unit 2;", 4, 16, "already used"},
      {"param texture a;\nsampler a unit 8;", 2, 16, "from 0 to 7"},
      {"param texture a;\nsampler a filter nearest;", 2, 18, "'point' or 'linear'"},
      {"technique T { }", 1, 15, "has no pass"},
      {"technique T { pass { blend add; } }", 1, 20, "no fragment stage"},
      {"technique T { pass { blend sideways; } }", 1, 28, "blend mode"},
      {"technique T { pass { blend one; } }", 1, 31, "destination blend factor"},
      {"technique T { pass { cull ccw; cull cw; } }", 1, 32, "set twice"},
      {"technique T { pass { depth_test maybe; } }", 1, 33, "'on' or 'off'"},
      {"technique T { pass { fragment %{ x } }", 1, 31, "not closed"},
      {"technique T { pass { fragment %{ %} } }", 1, 31, "empty GLSL"},
      {"technique T { pass { fragment { } } }", 1, 31, "GLSL block"},
      {"technique T { pass { pass { } } }", 1, 22, "render state"},
      {"technique T { { } }", 1, 15, "expected 'pass'"},
      {"technique T { pass { fragment %{ x\xC3\xA9 %} } }", 1, 35, "ASCII"},
      {"param float a;\n  \x01", 2, 3, "unexpected byte 0x01"},
      {"  }", 1, 3, "expected 'param'"},
      {"technique", 1, 10, "technique name"},
  };
  // Errors about a GLSL block point at its %{ (column 31), while a non-ASCII byte inside one is
  // reported at that byte (column 35).
  for (const BadCase& c : cases) {
    ParseResult r = ParseEffect(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.line, c.line) << c.text << " -> " << r.ErrorText();
    EXPECT_EQ(r.column, c.column) << c.text << " -> " << r.ErrorText();
    EXPECT_NE(r.message.find(c.messagePart), std::string::npos) << c.text << " -> " << r.ErrorText();
  }
  std::string twice = "technique T { pass { " + frag + " } }\ntechnique T { pass { " + frag + " } }";
  ParseResult r = ParseEffect(twice);
  EXPECT_EQ(r.ErrorText(), "2:11: technique 'T' declared twice");
}

TEST(EffectParser, EnforcesSizeAndCountLimits) {
  // A text of spaces one byte over kMaxEffectFileBytes must be refused by its size alone.
  std::string big(kMaxEffectFileBytes + 1, ' ');
  ParseResult r = ParseEffect(big);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("larger than"), std::string::npos);

  std::string manyParams;
  // i runs from 0 to kMaxParams, one declaration too many, and the error lands on that last line,
  // kMaxParams + 1.
  for (size_t i = 0; i <= kMaxParams; ++i) manyParams += "param float p" + std::to_string(i) + ";\n";
  r = ParseEffect(manyParams);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.line, static_cast<int>(kMaxParams) + 1);

  std::string manyPasses = "technique T {\n";
  for (size_t i = 0; i <= kMaxPasses; ++i) manyPasses += "pass { fragment %{ void main(){} %} }\n";
  r = ParseEffect(manyPasses + "}");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("more than 16 passes"), std::string::npos);

  std::string manyTextures;
  // kMaxSamplerUnits + 1 texture parameters cannot all receive a unit.
  for (int i = 0; i <= kMaxSamplerUnits; ++i) manyTextures += "param texture t" + std::to_string(i) + ";\n";
  r = ParseEffect(manyTextures);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("texture parameters"), std::string::npos);

  // The GLSL block is one byte longer than kMaxGlslBytes.
  std::string longGlsl = "technique T { pass { fragment %{" + std::string(kMaxGlslBytes + 1, ' ') + "%} } }";
  r = ParseEffect(longGlsl);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("GLSL block longer"), std::string::npos);

  std::string longName(kMaxNameLength + 1, 'a');
  r = ParseEffect("param float " + longName + ";");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("longer than 63"), std::string::npos);
}

TEST(EffectParser, AcceptsByteOrderMarkAndCrLfLines) {
  ParseResult r = ParseEffect("\xEF\xBB\xBFparam float a = 2;\r\ntechnique T {\r\n pass { fragment %{ void main(){} %} }\r\n}\r\n");
  ASSERT_TRUE(r.ok) << r.ErrorText();
  EXPECT_EQ(r.effect.techniques[0].passes[0].fragmentLine, 3);
  r = ParseEffect("\xEF\xBB\xBF\r\nparam x;");
  EXPECT_EQ(r.ErrorText(), "2:7: expected a parameter type (float, float2, float3, float4, float[N], matrix, texture), found 'x'");
}

TEST(EffectParser, MatrixDefaultsAndNegativeNumbers) {
  ParseResult r = ParseEffect(
      "param matrix m = identity;\n"
      "param matrix n = 1,2,3,4, 5,6,7,8, 9,10,11,12, 13,14,15,-16;\n"
      "param float f = -.5;\n"
      "param float g = +2;\n");
  ASSERT_TRUE(r.ok) << r.ErrorText();
  // Index 5 holds 1 from the identity diagonal, and values are stored in listed order, so the
  // fifth value, 5, lands at index 4. A leading '-.5' and '+2' are both accepted.
  EXPECT_EQ(r.effect.params[0].defaults[5], 1.0f);
  EXPECT_EQ(r.effect.params[1].defaults[4], 5.0f);
  EXPECT_EQ(r.effect.params[1].defaults[15], -16.0f);
  EXPECT_EQ(r.effect.params[2].defaults[0], -0.5f);
  EXPECT_EQ(r.effect.params[3].defaults[0], 2.0f);
}

// Each built-in text must parse, and the numbers must rise strictly, so no number appears twice.
TEST(BuiltinEffects, EveryBuiltinParsesAndTheTableIsSorted) {
  auto all = BuiltinEffects();
  ASSERT_FALSE(all.empty());
  for (size_t i = 0; i < all.size(); ++i) {
    ParseResult r = ParseEffect(all[i].text);
    EXPECT_TRUE(r.ok) << all[i].number << "_" << all[i].name << ": " << r.ErrorText();
    if (i > 0) {
      EXPECT_LT(all[i - 1].number, all[i].number);
    }
  }
}

TEST(BuiltinEffects, HeatDistortionDeclaresWhatTheFlameSets) {
  // Empty bytes for number 63 give the built-in effect of that number; parameter names are looked
  // up exactly as spelled.
  ParseResult r = LoadEffectDesc(63, {});
  ASSERT_TRUE(r.ok) << r.ErrorText();
  const EffectDesc& e = r.effect;
  ASSERT_TRUE(e.FindTechnique("BumpmapDistortLow2"));
  struct { const char* name; ParamType type; } expected[] = {
      {"stenght", ParamType::kFloat},     {"Offset", ParamType::kFloat2},
      {"bump_scale", ParamType::kFloat2}, {"SceneTex", ParamType::kTexture},
      {"Bumpmap", ParamType::kTexture},
  };
  for (const auto& x : expected) {
    const ParamDesc* p = e.FindParam(x.name);
    ASSERT_TRUE(p) << x.name;
    EXPECT_EQ(p->type, x.type) << x.name;
  }
}

TEST(EffectSource, BinaryEffectFallsBackToTheBuiltinOfTheSameNumber) {
  // These bytes begin with the binary marker, so they are not parsed as text, and number 63 falls
  // back to its built-in effect.
  const uint8_t binary[] = {0x01, 0x09, 0xFF, 0xFE, 0x00, 0x12, 0x34};
  ParseResult r = LoadEffectDesc(63, binary);
  ASSERT_TRUE(r.ok) << r.ErrorText();
  EXPECT_TRUE(r.effect.FindTechnique("BumpmapDistortLow2"));

  // 999999 has no built-in effect, so both binary and empty input fail, and the message names the
  // number.
  r = LoadEffectDesc(999999, binary);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("999999"), std::string::npos);
  r = LoadEffectDesc(999999, {});
  EXPECT_FALSE(r.ok);

  // Text bytes win over the built-in effect of the same number.
  std::string text = "technique Mine { pass { fragment %{ void main(){} %} } }";
  r = LoadEffectDesc(63, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  ASSERT_TRUE(r.ok) << r.ErrorText();
  EXPECT_TRUE(r.effect.FindTechnique("Mine"));
  EXPECT_FALSE(r.effect.FindTechnique("BumpmapDistortLow2"));

  // Three bytes of the marker are not a binary effect: they are parsed (and refused) as text.
  const uint8_t shortMarker[] = {0x01, 0x09, 0xFF};
  EXPECT_FALSE(IsBinaryEffect(shortMarker));
  EXPECT_FALSE(LoadEffectDesc(63, shortMarker).ok);
}

}  // namespace
}  // namespace gw::effect
