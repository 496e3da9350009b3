#pragma once
// What the GLSL of an effect pass may hold, checked before any of it reaches the driver.
//
// Effects come with downloaded shows, and a GLSL compiler is not built to meet hostile text:
// macros can expand exponentially, a loop with a huge bound stalls a frame for minutes, deep
// expressions and large local arrays exhaust the compiler's stack or memory. So a stage is
// plain GLSL without a preprocessor, and with loops and calls whose cost is known from the text:
//
// - no preprocessor: no '#' anywhere (so no #define, #if, #include, #extension, #version,
//   #pragma, #line), no backslash line continuation;
// - loops are counted `for` loops only, written
//       for (int i = <int>; i <|<=|>|>= <int>; i++ | ++i | i-- | --i | i += <int> | i -= <int>) { ... }
//   with decimal whole-number bounds, at most kMaxLoopIterations runs, a body in braces that
//   never assigns the loop variable; `while` and `do` are refused;
// - no `struct`, no `out`/`inout` function parameters, no function prototypes (a function is
//   defined before it is called, which also rules out recursion);
// - a constant expression in brackets (an array size, or an index without a variable) is a
//   plain number of at most kMaxGlslArray; the arrays declared hold at most kMaxGlslArrayTotal
//   elements together;
// - brackets nest at most kMaxGlslNesting deep; a statement has at most kMaxStatementTokens
//   tokens;
// - the cost of every function (its tokens, a texture read kTextureReadCost more, a loop's
//   body counted once per run, a call counted as the called function's cost) is at most
//   kMaxStageCost. That bounds both what the compiler expands (it inlines calls and unrolls
//   loops) and the work of one shader invocation: under 200 texture reads in a loop.
//
// The built-in effects follow the same rules (a test checks every one of them).
#include <cstdint>
#include <string>
#include <string_view>

namespace gw::effect {

constexpr int64_t kMaxLoopIterations = 1024;
constexpr uint64_t kMaxStageCost = 16384;
constexpr uint64_t kTextureReadCost = 64;  // a texture read costs far more than arithmetic
constexpr int kMaxGlslNesting = 64;
constexpr size_t kMaxStatementTokens = 1024;
constexpr int64_t kMaxGlslArray = 1024;
constexpr int64_t kMaxGlslArrayTotal = 4096;

struct GlslCheck {
  bool ok = true;
  // Position of the first fault inside the checked text (1-based; line 1 is the text's first).
  int line = 0;
  int column = 0;
  std::string message;
  // The largest function cost found (see above), and the sum over all functions: what the
  // compiler has to expand for the stage.
  uint64_t cost = 0;
  uint64_t total = 0;
};

GlslCheck CheckGlsl(std::string_view text);

}  // namespace gw::effect
