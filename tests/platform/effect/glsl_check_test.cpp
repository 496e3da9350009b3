/*
 * Tests CheckGlsl, which refuses shader stages that use the preprocessor, loops it cannot bound,
 * costly code or unsupported constructs, and reports a cost for the stages it accepts. They also
 * test ParseEffect, which runs that check on the stages embedded between %{ and %}. ParseEffect
 * also limits the combined cost of an effect's stages, gives error positions in the effect text
 * and caps the number of passes. Each refusal is identified by a fragment of its message, so
 * rewording a message in the checker means updating the matching `says` string here.
 */
#include "platform/effect/glsl_check.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/effect/effect_parser.h"

namespace gw::effect {
namespace {

// Stages that must be refused, with a piece of the message that says why.
struct Refused {
  // Only labels a failing expectation, so every case can be told apart in the test output.
  const char* name;
  std::string glsl;
  // Searched for with find, so it must match the checker's wording and case exactly.
  const char* says;
};

// Concatenates s n times; an n of zero or less gives an empty string. Used to build deep nesting
// and very long statements.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Twenty functions, each calling the one before twice: 2^20 copies once inlined.
std::string DoublingCalls() {
  // f0 is the leaf. Each fi calls f(i-1) twice, so fi expands to 2^i copies of f0 and f20 to
  // 1,048,576, although the source is only 22 short lines.
  std::string s = "float f0(float x) { return x * 1.5; }\n";
  for (int i = 1; i <= 20; ++i)
    s += "float f" + std::to_string(i) + "(float x) { return f" + std::to_string(i - 1) + "(x) + f" +
         std::to_string(i - 1) + "(x); }\n";
  // main calls f20 once, so the whole doubled chain counts toward main's cost.
  return s + "void main() { gw_FragColor = vec4(f20(0.5)); }";
}

TEST(GlslCheck, RefusesPreprocessorUnboundedLoopsAndCostlyCode) {
  // "huge bound" shows that the message quotes the loop count verbatim; "directive after code"
  // shows that a '#' after indentation, and not only at the start of the text, is refused; "second
  // declarator" shows that declarators after a comma are size-checked too.
  const Refused cases[] = {
      {"macro bomb", "#define A(x) x x\n#define B(x) A(A(x))\nvoid main() { B(B(gw_FragColor = vec4(1.0);)) }",
       "preprocessor"},
      {"directive after code", "void main() { gw_FragColor = vec4(1.0); }\n  #pragma optimize(off)", "preprocessor"},
      {"version line", "#version 460\nvoid main() {}", "preprocessor"},
      {"line continuation", "void main() { float a = 1.0; \\\n }", "line continuation"},
      {"while loop", "void main() { float a = 0.0; while (a < 1.0) { a += 0.1; } }", "'while' loops"},
      {"do loop", "void main() { int i = 0; do { ++i; } while (i < 3); }", "'do' loops"},
      {"huge bound", "void main() { float a = 0.0; for (int i = 0; i < 100000000; i++) { a += 1.0; } }",
       "runs 100000000 times"},
      {"bound from a uniform", "uniform int n; void main() { for (int i = 0; i < n; i++) { } }",
       "must be a whole number"},
      {"float counter", "void main() { for (float x = 0.0; x < 1.0; x += 0.1) { } }", "declared 'int'"},
      {"wrong direction", "void main() { for (int i = 0; i < 10; i--) { } }", "never ends"},
      {"not-equal test", "void main() { for (int i = 0; i != 10; i++) { } }", "<, <=, > or >="},
      {"counter changed in body", "void main() { for (int i = 0; i < 10; i++) { i = 0; } }", "changed inside"},
      {"counter stepped in body", "void main() { for (int i = 0; i < 10; i++) { --i; } }", "changed inside"},
      {"body without braces", "void main() { float a; for (int i = 0; i < 4; i++) a += 1.0; }", "in braces"},
      {"nested loops multiply", "void main() { float a = 0.0; for (int i = 0; i < 1000; i++) { for (int j = 0; j < 1000; j++) { a += 1.0; } } }",
       "costs more than"},
      {"calls double each level", DoublingCalls(), "costs more than"},
      {"prototype", "float g(float x);\nvoid main() { gw_FragColor = vec4(g(1.0)); }\nfloat g(float x) { return x; }",
       "prototypes"},
      {"out parameter", "void g(inout int k) { k = 0; }\nvoid main() { }", "'inout' parameters"},
      {"struct", "struct S { float a[1000]; };\nvoid main() { }", "'struct'"},
      {"huge local array", "void main() { float big[100000000]; gw_FragColor = vec4(big[0]); }", "100000000"},
      {"array sized by arithmetic", "void main() { float big[1000 * 1000]; }", "plain number"},
      {"array sized by a constant", "const int N = 100000000;\nvoid main() { float big[N]; }", "plain number"},
      {"second declarator", "void main() { float a[4], b[4096]; }", "4096"},
      {"deep nesting", "void main() { float a = " + Repeat("(", 100) + "1.0" + Repeat(")", 100) + "; }", "nested"},
      {"long statement", "void main() { float a = 1.0" + Repeat(" + 1.0", 2000) + "; }", "statement longer"},
      {"unbalanced", "void main() { float a = (1.0; }", "unbalanced"},
      {"unclosed comment", "void main() { } /* ", "comment not closed"},
      {"stray character", "void main() { float a = 1.0 @ 2.0; }", "unexpected character '@'"},
  };
  // EXPECT rather than ASSERT, so every failing case is reported in one run instead of stopping at
  // the first.
  for (const Refused& c : cases) {
    GlslCheck r = CheckGlsl(c.glsl);
    EXPECT_FALSE(r.ok) << c.name;
    // The actual message is printed so a wording mismatch can be seen directly.
    EXPECT_NE(r.message.find(c.says), std::string::npos) << c.name << ": " << r.message;
  }
}

TEST(GlslCheck, AcceptsCountedLoopsConstantsAndIndexing) {
  // Between them these cover counting down with >=, stepping by += 4 with <= and a break, stepping
  // by -= 5 with >, array constructors, a ternary index and a block comment. The last case shows
  // that a loop running zero times (5 < 5) is accepted.
  const char* accepted[] = {
      "void main() { gw_FragColor = vec4(1.0); }",
      // Every loop form, counted in both directions, with a step.
      "uniform float w[8];\n"
      "float sum() { float s = 0.0; for (int i = 0; i < 8; ++i) { s += w[i]; } return s; }\n"
      "void main() {\n"
      "  float a = sum();\n"
      "  for (int i = 7; i >= 0; i--) { a += w[i] * float(i); }\n"
      "  for (int k = 0; k <= 1024; k += 4) { if (a > 1.0) break; a *= 0.5; }\n"
      "  for (int k = 10; k > -10; k -= 5) { a += float(k); }\n"
      "  float c[4] = float[](1.0, 2.0, 3.0, 4.0);\n"
      "  float d[2];\n"
      "  d[1] = c[3] + c[a > 0.5 ? 1 : 2];  /* a comment */\n"
      "  gw_FragColor = vec4(a, d[1], 0.0, 1.0);\n"
      "}\n",
      // Outputs declared at file level, a loop that never runs.
      "out vec2 vUv;\nvoid main() { for (int i = 5; i < 5; i++) { } vUv = gw_TexCoord0; gl_Position = gw_FixedPosition(); }",
  };
  for (const char* glsl : accepted) {
    GlslCheck r = CheckGlsl(glsl);
    // Line and column are printed so a wrongly refused token can be located in the shader.
    EXPECT_TRUE(r.ok) << r.line << ":" << r.column << ": " << r.message << "\n" << glsl;
  }
}

TEST(GlslCheck, TextureReadsInLoopsAreBounded) {
  // 150 reads in a loop fit; 300 do not.
  const char* few = "uniform sampler2D s; void main() { vec4 a = vec4(0.0); for (int i = 0; i < 150; i++) { a += texture(s, vec2(0.5)); } gw_FragColor = a; }";
  // Together with few, this places the limit on texture reads, counted once per loop run, at 150
  // or more and below 300.
  const char* many = "uniform sampler2D s; void main() { vec4 a = vec4(0.0); for (int i = 0; i < 300; i++) { a += texture(s, vec2(0.5)); } gw_FragColor = a; }";
  // CheckGlsl runs a second time only to print its message if the first call refused.
  EXPECT_TRUE(CheckGlsl(few).ok) << CheckGlsl(few).message;
  EXPECT_FALSE(CheckGlsl(many).ok);
}

TEST(GlslCheck, CostCountsLoopRunsAndCalls) {
  // A straight-line statement of a few tokens, the baseline for the loop and call costs below.
  GlslCheck flat = CheckGlsl("void main() { float a = 1.0; }");
  GlslCheck looped = CheckGlsl("void main() { float a = 1.0; for (int i = 0; i < 100; i++) { a += 1.0; } }");
  GlslCheck called = CheckGlsl(
      "float g() { float a = 0.0; for (int i = 0; i < 100; i++) { a += 1.0; } return a; }\n"
      "void main() { float b = g() + g(); }");
  ASSERT_TRUE(flat.ok && looped.ok && called.ok);
  // A single declaration must cost well under 20.
  EXPECT_LT(flat.cost, 20u);
  // 100 runs of the header and a 6-token body.
  EXPECT_GE(looped.cost, 100u * 6u);
  // The upper bound keeps the per-run charge under 20, so the header and body are counted once per
  // run and not grossly more.
  EXPECT_LT(looped.cost, 100u * 20u);
  // cost is main's cost with g expanded. Two calls to g, each about one looped cost, must reach
  // twice that, less 40 of slack for the tokens that differ around them. For example, a looped
  // cost of 600 requires at least 1160.
  EXPECT_GE(called.cost, 2 * looped.cost - 40u);
  // The sum over functions: g once, main with two copies of g.
  EXPECT_GE(called.total, 3 * looped.cost - 60u);
}

TEST(GlslCheck, AnEffectsStagesAreBoundedTogether) {
  // Each stage within its own limit, but too many of them in one effect.
  std::string body = "float a = 0.0; for (int i = 0; i < 500; i++) { a += 1.0; a *= 0.5; }";
  // Sixteen identical passes, each a fragment stage with a 500-run loop, so the effect's combined
  // cost is sixteen times one stage's cost.
  std::string text = "technique T {\n";
  for (int p = 0; p < 16; ++p) text += "pass { fragment %{ void main() { " + body + " } %} }\n";
  text += "}\n";
  ParseResult r = ParseEffect(text);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("stages cost more than"), std::string::npos) << r.ErrorText();
}

TEST(GlslCheck, ErrorsPointIntoTheEffectFile) {
  std::string text =
      "technique T {\n"
      "  pass {\n"
      "    fragment %{ void main() {\n"
      "      #define X 1\n"
      "    } %}\n"
      "  }\n"
      "}\n";
  ParseResult r = ParseEffect(text);
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.line, 4);
  EXPECT_EQ(r.column, 7);
  r = ParseEffect("technique T { pass { fragment %{#line 1\n%} } }");
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.ErrorText(), "1:33: preprocessor directives ('#') are not allowed in effect GLSL");
}

TEST(GlslCheck, PassesAcrossTheWholeEffectAreCapped) {
  std::string text;
  // Each technique holds exactly kMaxPasses passes, within its own cap. The loop stops at the
  // first t where t * kMaxPasses exceeds kMaxTotalPasses, so (kMaxTotalPasses / kMaxPasses + 1) *
  // kMaxPasses passes are built, which is always more than the total cap.
  for (size_t t = 0; t * kMaxPasses <= kMaxTotalPasses; ++t) {
    text += "technique T" + std::to_string(t) + " {\n";
    for (size_t p = 0; p < kMaxPasses; ++p) text += "pass { fragment %{ void main(){} %} }\n";
    text += "}\n";
  }
  ParseResult r = ParseEffect(text);
  EXPECT_FALSE(r.ok);
  // The expected text spells out 64, so it has to change together with kMaxTotalPasses.
  EXPECT_NE(r.message.find("more than 64 passes in the effect"), std::string::npos) << r.ErrorText();
}

}  // namespace
}  // namespace gw::effect
