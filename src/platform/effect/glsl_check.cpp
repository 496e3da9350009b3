/*
 * Checks effect GLSL text against fixed limits before it reaches a compiler. Tokenize splits the
 * text into identifier, number and punctuation tokens, each with a 1-based line and column, and
 * refuses preprocessor and line-continuation characters. Checker then runs its passes over those
 * tokens in a fixed order: bracket matching, forbidden words, statement length, array sizes, and
 * finally a cost for each function. Any step stops at the first problem by throwing a Fault, which
 * CheckGlsl turns into a failed GlslCheck carrying that position and message.
 */
#include "platform/effect/glsl_check.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

namespace gw::effect {
namespace {

enum class Kind : uint8_t { kIdent, kNumber, kPunct };

// The text views point into the string passed to CheckGlsl, so tokens live only as long as that
// text.
struct Tok {
  Kind kind;
  std::string_view text;
  int line;
  int column;
};

// Thrown by Tokenize and Checker on the first problem and caught only in CheckGlsl.
struct Fault {
  int line, column;
  std::string message;
};

// ASCII only, with '_' counted as a letter; any other byte falls through to the operator lookup
// and is refused there.
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Operators of more than one character, longest first.
constexpr std::string_view kLongOps[] = {"<<=", ">>=", "++", "--", "+=", "-=", "*=", "/=", "%=", "&=", "|=",
                                         "^=",  "<<",  ">>", "<=", ">=", "==", "!=", "&&", "||", "^^"};
constexpr std::string_view kSingleOps = "()[]{};,.+-*/%<>=!~&|^?:";

std::vector<Tok> Tokenize(std::string_view s) {
  std::vector<Tok> out;
  size_t i = 0;
  int line = 1, column = 1;
  // Every move of `i` goes through this, so line and column stay in step with the text; it never
  // steps past the end.
  auto advance = [&](size_t n) {
    for (size_t k = 0; k < n && i < s.size(); ++k, ++i) {
      if (s[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
  };
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      advance(1);
      continue;
    }
    // The newline is left for the whitespace branch, which counts it.
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') advance(1);
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      // Saved first, so an unclosed comment is reported where it starts rather than at the end of
      // the text.
      int l = line, col = column;
      size_t end = s.find("*/", i + 2);
      if (end == std::string_view::npos) throw Fault{l, col, "comment not closed with */"};
      advance(end + 2 - i);
      continue;
    }
    if (c == '#')
      throw Fault{line, column, "preprocessor directives ('#') are not allowed in effect GLSL"};
    if (c == '\\') throw Fault{line, column, "line continuation ('\\') is not allowed in effect GLSL"};
    Tok t{Kind::kPunct, {}, line, column};
    size_t start = i;
    if (IsAlpha(c)) {
      while (i < s.size() && (IsAlpha(s[i]) || IsDigit(s[i]))) advance(1);
      t.kind = Kind::kIdent;
    } else if (IsDigit(c) || (c == '.' && i + 1 < s.size() && IsDigit(s[i + 1]))) {
      while (i < s.size()) {
        char d = s[i];
        // A '+' or '-' continues a number only right after e/E and not in a hex literal: "1.5e-3"
        // is one token, while "0x1e+2" splits into "0x1e", "+" and "2" because there the 'e' is a
        // hex digit.
        bool sign = (d == '+' || d == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E') &&
                    !(s.substr(start, 2) == "0x" || s.substr(start, 2) == "0X");
        // Letters and dots are taken in, so "1.0f" or "2u" stays one number token; Integer later
        // refuses whatever is not plain decimal.
        if (!(IsAlpha(d) || IsDigit(d) || d == '.' || sign)) break;
        advance(1);
      }
      t.kind = Kind::kNumber;
    } else {
      size_t n = 0;
      // Longest first, so "<<=" is taken before "<<" or "<".
      for (std::string_view op : kLongOps)
        if (s.substr(i, op.size()) == op) {
          n = op.size();
          break;
        }
      if (n == 0 && kSingleOps.find(c) != std::string_view::npos) n = 1;
      if (n == 0) throw Fault{line, column, std::string("unexpected character '") + c + "' in effect GLSL"};
      advance(n);
    }
    t.text = s.substr(start, i - start);
    out.push_back(t);
  }
  return out;
}

// Matches by prefix: "vec3", "mat4" and "mat4x3" all count, as does any name that starts with
// "sampler".
bool IsTypeName(std::string_view n) {
  if (n == "bool" || n == "int" || n == "uint" || n == "float" || n == "double") return true;
  for (std::string_view p : {"vec", "ivec", "uvec", "bvec", "dvec", "mat", "dmat"})
    if (n.size() > p.size() && n.starts_with(p) && IsDigit(n[p.size()])) return true;
  for (std::string_view p : {"sampler", "isampler", "usampler"})
    if (n.starts_with(p)) return true;
  return false;
}

// "++" and "--" count as assignments here because they also change the loop variable.
bool IsAssignment(std::string_view op) {
  return op == "=" || op == "+=" || op == "-=" || op == "*=" || op == "/=" || op == "%=" || op == "<<=" ||
         op == ">>=" || op == "&=" || op == "|=" || op == "^=" || op == "++" || op == "--";
}

// Costs saturate at kMaxStageCost + 1, one above the limit, so a capped value still compares above
// kMaxStageCost and fails the check.
uint64_t SatAdd(uint64_t a, uint64_t b) { return std::min<uint64_t>(a + b, kMaxStageCost + 1); }
uint64_t SatMul(uint64_t a, uint64_t b) {
  if (a == 0 || b == 0) return 0;
  // If a > cap / b + 1, the product is certainly above the cap; otherwise a * b is at most cap +
  // b, which fits. For b = 64 the test limit is 16385 / 64 + 1 = 257, and a = 257 gives 16448,
  // which is then capped to 16385.
  if (a > (kMaxStageCost + 1) / b + 1) return kMaxStageCost + 1;
  return std::min<uint64_t>(a * b, kMaxStageCost + 1);
}

class Checker {
 public:
  explicit Checker(std::vector<Tok> toks) : t_(std::move(toks)), match_(t_.size(), 0) {}

  // The largest function cost; the sum over all functions in `total`.
  uint64_t Run(uint64_t* total) {
    // MatchBrackets must run first: CheckArrays, LoopRuns, Cost and Functions all jump across
    // bracket pairs through match_.
    MatchBrackets();
    CheckWords();
    CheckStatements();
    CheckArrays();
    uint64_t worst = Functions();
    *total = total_;
    return worst;
  }

 private:
  [[noreturn]] void Fail(size_t at, std::string message) const {
    // Callers may point one past the last token, so the index is clamped; t_ is never empty
    // because CheckGlsl returns early for text without tokens.
    const Tok& t = t_[std::min(at, t_.size() - 1)];
    throw Fault{t.line, t.column, std::move(message)};
  }
  // Both answer false past the end, so lookahead needs no separate bound check.
  bool Is(size_t i, std::string_view text) const { return i < t_.size() && t_[i].text == text; }
  bool IsIdent(size_t i) const { return i < t_.size() && t_[i].kind == Kind::kIdent; }

  // Keeps a stack of open brackets. A closer that does not match the top, as in "(]", fails at the
  // closer, and the 65th open bracket at once fails at itself.
  void MatchBrackets() {
    std::vector<size_t> open;
    for (size_t i = 0; i < t_.size(); ++i) {
      std::string_view x = t_[i].text;
      if (x == "(" || x == "[" || x == "{") {
        if (open.size() >= static_cast<size_t>(kMaxGlslNesting))
          Fail(i, "brackets nested more than " + std::to_string(kMaxGlslNesting) + " deep");
        open.push_back(i);
      } else if (x == ")" || x == "]" || x == "}") {
        char want = x == ")" ? '(' : x == "]" ? '[' : '{';
        if (open.empty() || t_[open.back()].text[0] != want) Fail(i, "unbalanced '" + std::string(x) + "'");
        match_[open.back()] = i;
        match_[i] = open.back();
        open.pop_back();
      }
    }
    // Reports the innermost bracket still open.
    if (!open.empty()) Fail(open.back(), "'" + std::string(t_[open.back()].text) + "' not closed");
  }

  void CheckWords() {
    // Counts the open parentheses, so "out" and "inout" are refused only inside parentheses such
    // as a parameter list, while a file-level "out vec4 color;" passes.
    int parens = 0;
    for (size_t i = 0; i < t_.size(); ++i) {
      std::string_view x = t_[i].text;
      if (x == "(") ++parens;
      if (x == ")") --parens;
      if (t_[i].kind != Kind::kIdent) continue;
      if (x == "while" || x == "do")
        Fail(i, "'" + std::string(x) + "' loops are not allowed in effect GLSL; use a counted 'for' loop");
      if (x == "struct") Fail(i, "'struct' is not allowed in effect GLSL");
      if ((x == "out" || x == "inout") && parens > 0)
        Fail(i, "'" + std::string(x) + "' parameters are not allowed in effect GLSL");
    }
  }

  void CheckStatements() {
    // The count restarts at each ';', '{' or '}', so the 1025th token without one of them fails;
    // the ';' inside a for header also restarts it.
    size_t count = 0;
    for (size_t i = 0; i < t_.size(); ++i) {
      std::string_view x = t_[i].text;
      if (x == ";" || x == "{" || x == "}") {
        count = 0;
      } else if (++count > kMaxStatementTokens) {
        Fail(i, "statement longer than " + std::to_string(kMaxStatementTokens) + " tokens");
      }
    }
  }

  // A whole decimal number, optionally negated by a '-' token in front; advances `i`.
  int64_t Integer(size_t& i, const char* what) {
    // Tokenize never puts a sign into a number token, so a minus arrives as its own token.
    bool negative = false;
    if (Is(i, "-")) {
      negative = true;
      ++i;
    }
    if (i >= t_.size() || t_[i].kind != Kind::kNumber) Fail(i, std::string(what) + " must be a whole number");
    std::string_view s = t_[i].text;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Refuses parse errors, trailing characters ("2u", "1.0", or "0x10" after its "0"), values
    // above 0x7FFFFFFF, and leading zeros such as "010" (octal in GLSL); "0" alone passes.
    if (ec != std::errc() || end != s.data() + s.size() || v > 0x7FFFFFFF || (s.size() > 1 && s[0] == '0'))
      Fail(i, std::string(what) + " must be a decimal whole number, found '" + std::string(s) + "'");
    ++i;
    // v is at most 0x7FFFFFFF, so negating it cannot overflow.
    return negative ? -v : v;
  }

  // Names declared `const` in the stage: they may stand in constant expressions.
  void CollectConstants() {
    // For "const float a = 2, b = a;" it records a and b: after the type, a name is taken at depth
    // 0 at the start and after each comma, so identifiers inside initialisers are not recorded.
    for (size_t i = 0; i < t_.size(); ++i) {
      if (!(IsIdent(i) && t_[i].text == "const")) continue;
      size_t k = i + 1;
      while (IsIdent(k) && !IsIdent(k + 1) && !Is(k + 1, "[")) ++k;  // precision words etc.
      if (!(IsIdent(k))) continue;
      ++k;  // the type
      // For an array type such as "const float[3] c", it skips past the brackets to the name.
      if (Is(k, "[")) k = match_[k] + 1;
      int depth = 0;
      bool expectName = true;
      for (; k < t_.size() && !(depth == 0 && Is(k, ";")); ++k) {
        std::string_view x = t_[k].text;
        if (x == "(" || x == "[" || x == "{") ++depth;
        if (x == ")" || x == "]" || x == "}") --depth;
        // A closing bracket of the enclosing scope ends the scan, as for a parameter "(const float
        // a)".
        if (depth < 0) break;
        if (depth == 0 && x == ",") expectName = true;
        else if (expectName && IsIdent(k)) {
          constants_.emplace_back(x);
          expectName = false;
        }
      }
    }
  }

  // An array size is a constant expression; a constant expression in brackets may only be a
  // number of at most kMaxGlslArray, so no array grows beyond that whatever it is.
  void CheckArrays() {
    // Constants must be known before any bracket content is judged.
    CollectConstants();
    int64_t total = 0;
    for (size_t i = 0; i < t_.size(); ++i) {
      if (!Is(i, "[")) continue;
      size_t close = match_[i];
      if (close == i + 1) continue;  // float[](...): sized by its values, which the text bounds
      bool variable = false;
      // The content counts as constant unless it holds an identifier that is not a call, not a
      // type name and not a declared const. "a[i]" is skipped; "a[N]" with a const N must then be
      // a plain number and fails, as does "a[2+1]".
      for (size_t k = i + 1; k < close && !variable; ++k) {
        if (!IsIdent(k) || Is(k + 1, "(") || IsTypeName(t_[k].text)) continue;
        variable = std::find(constants_.begin(), constants_.end(), t_[k].text) == constants_.end();
      }
      // Such an index is neither size-checked nor counted toward the total.
      if (variable) continue;  // an index that depends on a variable
      size_t k = i + 1;
      if (close != i + 2 || t_[k].kind != Kind::kNumber)
        Fail(k, "a constant array size or index must be a plain number");
      int64_t n = Integer(k, "an array size");
      if (n > kMaxGlslArray)
        Fail(i + 1, "array size or index " + std::to_string(n) + " (at most " + std::to_string(kMaxGlslArray) + ")");
      // Counts toward the total only after a type name ("float[4] a") or after a name preceded by
      // an identifier or a comma ("float a[4], b[4]" adds 8). An index like "= a[3]" is
      // size-checked but not counted.
      bool declaration = i >= 1 && IsIdent(i - 1) &&
                         (IsTypeName(t_[i - 1].text) || (i >= 2 && (IsIdent(i - 2) || Is(i - 2, ","))));
      if (!declaration) continue;
      total += n;
      // Four arrays of 1024 reach 4096 and pass; one more element fails.
      if (total > kMaxGlslArrayTotal)
        Fail(i + 1, "arrays hold more than " + std::to_string(kMaxGlslArrayTotal) + " elements together");
    }
  }

  // Runs of a counted loop whose header starts at `open` (the '('); checks its form.
  int64_t LoopRuns(size_t open, std::string_view* var) {
    // Parses exactly the loop form described in the header; any other shape fails at the first
    // token that differs.
    size_t i = open + 1;
    if (!Is(i, "int")) Fail(i, "a loop variable must be declared 'int' in the loop header");
    ++i;
    if (!IsIdent(i)) Fail(i, "expected the loop variable's name");
    std::string_view name = t_[i].text;
    *var = name;
    ++i;
    if (!Is(i, "=")) Fail(i, "expected '=' after the loop variable");
    ++i;
    int64_t from = Integer(i, "a loop's start");
    if (!Is(i, ";")) Fail(i, "expected ';' after the loop's start");
    ++i;
    if (!Is(i, name)) Fail(i, "the loop condition must test the loop variable");
    ++i;
    std::string_view cmp = i < t_.size() ? t_[i].text : std::string_view();
    if (cmp != "<" && cmp != "<=" && cmp != ">" && cmp != ">=")
      Fail(i, "the loop condition must be <, <=, > or >= a number");
    ++i;
    int64_t to = Integer(i, "a loop's bound");
    if (!Is(i, ";")) Fail(i, "expected ';' after the loop's bound");
    ++i;
    int64_t step = 0;
    if ((Is(i, "++") || Is(i, "--")) && Is(i + 1, name)) {
      step = Is(i, "++") ? 1 : -1;
      i += 2;
    } else if (Is(i, name) && (Is(i + 1, "++") || Is(i + 1, "--"))) {
      step = Is(i + 1, "++") ? 1 : -1;
      i += 2;
    } else if (Is(i, name) && (Is(i + 1, "+=") || Is(i + 1, "-="))) {
      bool up = Is(i + 1, "+=");
      i += 2;
      step = Integer(i, "a loop's step");
      if (!up) step = -step;
    } else {
      Fail(i, "the loop step must be ++, --, += or -= a number on the loop variable");
    }
    // The step has to end at the header's ')', so "i++, j++" fails.
    if (i != match_[open]) Fail(i, "expected ')' after the loop step");
    bool up = cmp[0] == '<';
    bool inclusive = cmp.size() == 2;
    int64_t span = up ? to - from : from - to;
    // A loop whose condition is false at the start runs zero times, and its step is not checked:
    // for (int i = 5; i < 5; i++) gives 0.
    if (span < 0 || (span == 0 && !inclusive)) return 0;
    // Refuses a step of 0 or a step in the wrong direction, so s is at least 1 below.
    if ((up && step <= 0) || (!up && step >= 0)) Fail(open, "this loop never ends");
    int64_t s = step < 0 ? -step : step;
    // for (int i = 0; i < 10; i += 3) gives (10 + 2) / 3 = 4 runs (0, 3, 6, 9); "<= 10" gives 10 /
    // 3 + 1 = 4; for (int i = 10; i >= 0; i--) gives 11.
    int64_t runs = inclusive ? span / s + 1 : (span + s - 1) / s;
    if (runs > kMaxLoopIterations)
      Fail(open, "loop runs " + std::to_string(runs) + " times (at most " + std::to_string(kMaxLoopIterations) +
                     ")");
    return runs;
  }

  // Cost of the tokens [a, b): see the header.
  uint64_t Cost(size_t a, size_t b) {
    uint64_t cost = 0;
    for (size_t i = a; i < b; ++i) {
      if (Is(i, "for") && t_[i].kind == Kind::kIdent) {
        if (!Is(i + 1, "(")) Fail(i + 1, "expected '(' after 'for'");
        std::string_view var;
        int64_t runs = LoopRuns(i + 1, &var);
        size_t body = match_[i + 1] + 1;
        if (!Is(body, "{")) Fail(body, "a loop body must be in braces");
        size_t end = match_[body];
        // Any use of the variable followed by an assignment operator, or preceded by ++ or --,
        // fails, even when an inner declaration has the same name.
        for (size_t k = body + 1; k < end; ++k) {
          if (!Is(k, var)) continue;
          if ((k + 1 < end && IsAssignment(t_[k + 1].text)) || Is(k - 1, "++") || Is(k - 1, "--"))
            Fail(k, "the loop variable '" + std::string(var) + "' is changed inside the loop");
        }
        // One run costs the header tokens from "for" to ")" plus the body's cost. "for (int i = 0;
        // i < 4; i++)" is 14 tokens; with a 10-token body that makes 24 per run, and 96 for 4
        // runs.
        uint64_t once = SatAdd(match_[i + 1] - i + 1, Cost(body + 1, end));
        cost = SatAdd(cost, SatMul(static_cast<uint64_t>(runs), once));
        // Resumes after the body's '}', because its cost is already counted through the runs.
        i = end;
        continue;
      }
      cost = SatAdd(cost, 1);
      // A call also adds the recorded cost of a function defined earlier in the text; names that
      // start with "texture" or "texel" add kTextureReadCost, so "texture(s, uv)" costs 65 plus
      // its argument tokens.
      if (IsIdent(i) && Is(i + 1, "(")) {
        auto f = functions_.find(t_[i].text);
        if (f != functions_.end()) cost = SatAdd(cost, f->second);
        if (t_[i].text.starts_with("texture") || t_[i].text.starts_with("texel"))
          cost = SatAdd(cost, kTextureReadCost);
      }
    }
    return cost;
  }

  uint64_t Functions() {
    uint64_t worst = 0;
    for (size_t i = 0; i < t_.size(); ++i) {
      std::string_view x = t_[i].text;
      // Lets a block at file level, such as an interface block, pass without cost.
      if (x == "{" ) {  // a block at file level (an interface block): nothing runs in it
        i = match_[i];
        continue;
      }
      if (x == "for") Fail(i, "a loop outside a function");
      if (!(IsIdent(i) && Is(i + 1, "("))) continue;
      // An identifier followed by "(" is a definition when "{" follows the ")"; its cost counts
      // the tokens from the name through "{" and then the body.
      size_t close = match_[i + 1];
      if (Is(close + 1, "{")) {
        size_t end = match_[close + 1];
        uint64_t cost = SatAdd(close - i + 2, Cost(close + 2, end));
        if (cost > kMaxStageCost)
          Fail(i, "function '" + std::string(x) + "' costs more than " + std::to_string(kMaxStageCost) +
                      " (its loops and calls run too much)");
        // A name defined more than once keeps its highest cost, so a call is priced at the
        // costlier overload.
        uint64_t& known = functions_[x];
        known = std::max(known, cost);
        worst = std::max(worst, cost);
        total_ += cost;  // each at most kMaxStageCost, and a stage has few functions
        i = end;
      } else if (Is(close + 1, ";") && i > 0 && (IsIdent(i - 1) || Is(i - 1, "]"))) {
        Fail(i, "function prototypes are not allowed in effect GLSL; define '" + std::string(x) +
                    "' before its first use");
      } else {
        // Other parentheses at file level, such as a call in a global initialiser, are stepped
        // over.
        i = close;
      }
    }
    return worst;
  }

  std::vector<Tok> t_;
  std::vector<size_t> match_;
  std::map<std::string_view, uint64_t> functions_;
  std::vector<std::string_view> constants_;
  uint64_t total_ = 0;
};

}  // namespace

GlslCheck CheckGlsl(std::string_view text) {
  GlslCheck r;
  try {
    std::vector<Tok> toks = Tokenize(text);
    // Empty or comment-only text yields ok with zero costs.
    if (toks.empty()) return r;
    r.cost = Checker(std::move(toks)).Run(&r.total);
  } catch (const Fault& f) {
    r.ok = false;
    r.line = f.line;
    r.column = f.column;
    r.message = f.message;
  }
  return r;
}

}  // namespace gw::effect
