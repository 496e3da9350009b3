/*
 * Turns effect text into an EffectDesc with a recursive-descent parser over a lexer that hands out
 * one token at a time. The Lexer yields names, numbers, one-character punctuation and verbatim
 * GLSL blocks, and tracks a 1-based line and column. The Parser keeps the current token in cur_,
 * advances with Shift, and dispatches on keywords to per-statement methods that append to effect_.
 * Any error throws a Failure carrying a position, which ParseEffect catches, so parsing stops at
 * the first error. Each GLSL stage is checked and counted against effect-wide limits as it is
 * read, and AssignFreeUnits gives texture parameters their sampler units at the end.
 */
#include "platform/effect/effect_parser.h"

#include <charconv>
#include <cmath>

#include "platform/effect/glsl_check.h"

namespace gw::effect {
namespace {

// kEnd is also the default kind, so a Token returned untouched at the end of input means end of
// file.
enum class Tok { kEnd, kName, kNumber, kPunct, kGlsl };

struct Token {
  Tok kind = Tok::kEnd;
  std::string_view text;  // name, number text, the punctuation char, or the GLSL body
  int line = 1;
  int column = 1;
};

// Thrown inside the parser only; ParseEffect turns it into a ParseResult.
struct Failure {
  int line, column;
  std::string message;
};

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Tokens view text_, which views the caller's text, so that text must outlive the lexer and every
// token taken from it.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {
    // Editors may save a UTF-8 byte order mark; it is not part of the text.
    if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
  }

  // Position is captured before anything is consumed, so the token and any error point at its
  // first character.
  Token Next() {
    SkipSpaceAndComments();
    Token t;
    t.line = line_;
    t.column = column_;
    if (pos_ >= text_.size()) return t;
    char c = text_[pos_];
    // A '%' not followed by '{' falls through to the unexpected-character error.
    if (c == '%' && Peek(1) == '{') return Glsl(t);
    if (IsNameStart(c)) {
      size_t start = pos_;
      while (pos_ < text_.size() && IsNameChar(text_[pos_])) Advance();
      t.kind = Tok::kName;
      t.text = text_.substr(start, pos_ - start);
      return t;
    }
    // The lexer only gathers digits, dots and e/E, with a sign allowed at the start or right after
    // an e; Number checks the form. Example: '1-2' lexes as '1' then '-2', while '2e-3' stays one
    // token.
    if (IsDigit(c) || c == '-' || c == '+' || c == '.') {
      size_t start = pos_;
      Advance();
      while (pos_ < text_.size()) {
        char d = text_[pos_];
        bool exponentSign = (d == '-' || d == '+') && (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E');
        if (!(IsDigit(d) || d == '.' || d == 'e' || d == 'E' || exponentSign)) break;
        Advance();
      }
      t.kind = Tok::kNumber;
      t.text = text_.substr(start, pos_ - start);
      return t;
    }
    // Punctuation tokens are exactly one character, which IsPunct relies on when it reads text[0].
    if (c == '{' || c == '}' || c == ';' || c == '=' || c == ',' || c == '[' || c == ']') {
      t.kind = Tok::kPunct;
      t.text = text_.substr(pos_, 1);
      Advance();
      return t;
    }
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
      throw Failure{t.line, t.column, "unexpected byte 0x" + Hex(static_cast<unsigned char>(c))};
    throw Failure{t.line, t.column, std::string("unexpected character '") + c + "'"};
  }

 private:
  static std::string Hex(unsigned v) {
    const char* digits = "0123456789ABCDEF";
    return {digits[v >> 4], digits[v & 15]};
  }
  char Peek(size_t ahead) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  // pos_ moves only through here, so line and column stay in step; a newline starts the next line
  // at column 1.
  void Advance() {
    if (text_[pos_] == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    ++pos_;
  }
  // A '//' comment stops before its newline, which the next round consumes as whitespace.
  void SkipSpaceAndComments() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        Advance();
      } else if (c == '/' && Peek(1) == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') Advance();
      } else {
        break;
      }
    }
  }
  // Takes the body up to the first '%}' verbatim. The size limit is tested before scanning; the
  // loop then advances byte by byte only to keep line and column in step, so a bad byte is
  // reported at its own position rather than the block's.
  Token Glsl(Token t) {
    Advance();
    Advance();
    size_t start = pos_;
    size_t end = text_.find("%}", pos_);
    if (end == std::string_view::npos) throw Failure{t.line, t.column, "GLSL block not closed with %}"};
    if (end - start > kMaxGlslBytes)
      throw Failure{t.line, t.column, "GLSL block longer than " + std::to_string(kMaxGlslBytes) + " bytes"};
    for (size_t i = start; i < end; ++i) {
      unsigned char b = static_cast<unsigned char>(text_[i]);
      if (b == 0 || b >= 0x80)
        throw Failure{line_, column_, "GLSL text may hold only ASCII characters"};
      Advance();
    }
    Advance();
    Advance();
    t.kind = Tok::kGlsl;
    // The view excludes both delimiters; the token keeps the line and column of '%{', which
    // CheckStage relies on.
    t.text = text_.substr(start, end - start);
    return t;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
};

// Each method expects cur_ on the first token of its construct and leaves cur_ on the first token
// after it.
class Parser {
 public:
  // Priming cur_ may already throw from the lexer; ParseEffect builds the Parser inside its try
  // for that reason.
  explicit Parser(std::string_view text) : lexer_(text) { Shift(); }

  // Statements may come in any order, except that a sampler must follow its parameter, since
  // ParseSampler looks it up among those already parsed.
  EffectDesc Parse() {
    while (cur_.kind != Tok::kEnd) {
      if (IsWord("param")) {
        ParseParam();
      } else if (IsWord("sampler")) {
        ParseSampler();
      } else if (IsWord("technique")) {
        ParseTechnique();
      } else {
        Fail("expected 'param', 'sampler' or 'technique', found " + Describe(cur_));
      }
    }
    // Runs after every statement, so explicit units declared later are known before any free unit
    // is handed out.
    AssignFreeUnits();
    return std::move(effect_);
  }

 private:
  // Fail points at the current token; FailAt at a saved one, for errors belonging to a token
  // already consumed.
  [[noreturn]] void Fail(std::string message) const { FailAt(cur_, std::move(message)); }
  [[noreturn]] static void FailAt(const Token& t, std::string message) {
    throw Failure{t.line, t.column, std::move(message)};
  }
  static std::string Describe(const Token& t) {
    switch (t.kind) {
      case Tok::kEnd: return "end of file";
      case Tok::kGlsl: return "a GLSL block";
      default: return "'" + std::string(t.text) + "'";
    }
  }
  void Shift() { cur_ = lexer_.Next(); }
  bool IsWord(std::string_view w) const { return cur_.kind == Tok::kName && cur_.text == w; }
  bool IsPunct(char c) const { return cur_.kind == Tok::kPunct && cur_.text[0] == c; }
  void Expect(char c) {
    if (!IsPunct(c)) Fail(std::string("expected '") + c + "', found " + Describe(cur_));
    Shift();
  }
  void ExpectWord(std::string_view w) {
    if (!IsWord(w)) Fail("expected '" + std::string(w) + "', found " + Describe(cur_));
    Shift();
  }
  // Length and reserved prefixes are checked before Shift, so the error points at the name itself.
  std::string Name(const char* what) {
    if (cur_.kind != Tok::kName) Fail(std::string("expected ") + what + ", found " + Describe(cur_));
    std::string_view n = cur_.text;
    if (n.size() > kMaxNameLength)
      Fail(std::string(what) + " longer than " + std::to_string(kMaxNameLength) + " characters");
    if (n.starts_with("gl_") || n.starts_with("gw_"))
      Fail("names starting with gl_ or gw_ are reserved: '" + std::string(n) + "'");
    Shift();
    return std::string(n);
  }
  // The leading '+' is dropped because std::from_chars does not accept one. The whole token must
  // convert: '1.2.3' stops after 1.2 with text left over, and '1e99' overflows a float; both fail.
  float Number() {
    if (cur_.kind != Tok::kNumber) Fail("expected a number, found " + Describe(cur_));
    std::string_view s = cur_.text;
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
      Fail("not a finite number: '" + std::string(cur_.text) + "'");
    Shift();
    return v;
  }
  // Sizes arrive as floats, so '4', '4.0' and '4e0' are all accepted, while 4.5, 0 and 1025 fail
  // at the saved number token.
  uint32_t Count() {
    Token at = cur_;
    float v = Number();
    if (v != std::floor(v) || v < 1 || v > static_cast<float>(kMaxFloatArray))
      FailAt(at, "array size must be a whole number from 1 to " + std::to_string(kMaxFloatArray));
    return static_cast<uint32_t>(v);
  }
  bool OnOff() {
    if (IsWord("on")) { Shift(); return true; }
    if (IsWord("off")) { Shift(); return false; }
    Fail("expected 'on' or 'off', found " + Describe(cur_));
  }

  // Called with cur_ on 'param'; the limit is tested before anything is built, so the extra
  // declaration fails at its type word.
  void ParseParam() {
    Shift();
    if (effect_.params.size() >= kMaxParams) Fail("more than " + std::to_string(kMaxParams) + " parameters");
    ParamDesc p;
    if (IsWord("float")) {
      Shift();
      if (IsPunct('[')) {
        Shift();
        p.type = ParamType::kFloatArray;
        p.count = Count();
        Expect(']');
      } else {
        p.type = ParamType::kFloat;
      }
    } else if (IsWord("float2")) { Shift(); p.type = ParamType::kFloat2;
    } else if (IsWord("float3")) { Shift(); p.type = ParamType::kFloat3;
    } else if (IsWord("float4")) { Shift(); p.type = ParamType::kFloat4;
    } else if (IsWord("matrix")) { Shift(); p.type = ParamType::kMatrix;
    } else if (IsWord("texture")) { Shift(); p.type = ParamType::kTexture;
    } else {
      Fail("expected a parameter type (float, float2, float3, float4, float[N], matrix, texture), found " +
           Describe(cur_));
    }
    // A texture gets count 0 and therefore an empty default list.
    if (p.type != ParamType::kFloatArray) p.count = FixedCount(p.type);
    Token nameTok = cur_;
    p.name = Name("a parameter name");
    // Checked against parameters already pushed, so a repeated name fails at its second
    // declaration.
    if (effect_.FindParam(p.name)) FailAt(nameTok, "parameter '" + p.name + "' declared twice");
    p.defaults.assign(p.count, 0.0f);
    // Row by row, indices 0, 5, 10 and 15 are the diagonal of the 4x4 identity.
    if (p.type == ParamType::kMatrix)
      for (int i = 0; i < 4; ++i) p.defaults[i * 5] = 1.0f;
    if (IsPunct('=')) {
      Token eq = cur_;
      Shift();
      if (p.type == ParamType::kTexture) FailAt(eq, "a texture parameter takes no default");
      if (p.type == ParamType::kMatrix && IsWord("identity")) {
        Shift();
      } else {
        Token first = cur_;
        // Values are counted as they are read, so an overlong list fails at the first value too
        // many: float2 = 1, 2, 3 fails at the 3.
        std::vector<float> values{Number()};
        while (IsPunct(',')) {
          Shift();
          if (values.size() >= p.count)
            Fail("too many default values for '" + p.name + "' (it holds " + std::to_string(p.count) + ")");
          values.push_back(Number());
        }
        // Any other count fails at the first value: float3 = 1, 2 gives 2 values, neither 1 nor 3.
        if (values.size() == 1) {
          p.defaults.assign(p.count, values[0]);
        } else if (values.size() == p.count) {
          p.defaults = std::move(values);
        } else {
          FailAt(first, "'" + p.name + "' holds " + std::to_string(p.count) + " values; the default gives " +
                            std::to_string(values.size()) + " (give 1 or " + std::to_string(p.count) + ")");
        }
      }
    }
    Expect(';');
    effect_.params.push_back(std::move(p));
  }

  void ParseSampler() {
    Shift();
    Token nameTok = cur_;
    SamplerDesc s;
    s.param = Name("a texture parameter name");
    const ParamDesc* p = effect_.FindParam(s.param);
    if (!p) FailAt(nameTok, "sampler names '" + s.param + "', which is not a declared parameter");
    if (p->type != ParamType::kTexture) FailAt(nameTok, "sampler names '" + s.param + "', which is not a texture");
    if (effect_.FindSampler(s.param)) FailAt(nameTok, "sampler for '" + s.param + "' declared twice");
    // -1 marks a unit not yet given: it lets 'unit' appear once, never matches in the uniqueness
    // checks, and tells AssignFreeUnits to fill it.
    s.unit = -1;
    // Each option may appear once in any order; a repeat falls to the final else and fails.
    bool haveFilter = false, haveAddress = false;
    while (!IsPunct(';')) {
      if (IsWord("unit") && s.unit < 0) {
        Shift();
        Token at = cur_;
        float u = Number();
        if (u != std::floor(u) || u < 0 || u >= kMaxSamplerUnits)
          FailAt(at, "sampler unit must be a whole number from 0 to " + std::to_string(kMaxSamplerUnits - 1));
        s.unit = static_cast<int>(u);
        // Uniqueness is only against explicit units, since earlier samplers without one still hold
        // -1.
        for (const SamplerDesc& other : effect_.samplers)
          if (other.unit == s.unit) FailAt(at, "sampler unit " + std::to_string(s.unit) + " already used by '" + other.param + "'");
      } else if (IsWord("filter") && !haveFilter) {
        Shift();
        haveFilter = true;
        if (IsWord("point")) s.filter = Filter::kPoint;
        else if (IsWord("linear")) s.filter = Filter::kLinear;
        else Fail("expected 'point' or 'linear', found " + Describe(cur_));
        Shift();
      } else if (IsWord("address") && !haveAddress) {
        Shift();
        haveAddress = true;
        if (IsWord("clamp")) s.address = Address::kClamp;
        else if (IsWord("wrap")) s.address = Address::kWrap;
        else if (IsWord("mirror")) s.address = Address::kMirror;
        else Fail("expected 'clamp', 'wrap' or 'mirror', found " + Describe(cur_));
        Shift();
      } else {
        Fail("expected 'unit', 'filter', 'address' (each once) or ';', found " + Describe(cur_));
      }
    }
    Shift();
    effect_.samplers.push_back(std::move(s));
  }

  // Samplers without an explicit unit, and texture parameters without a sampler statement,
  // take the lowest free units in declaration order.
  void AssignFreeUnits() {
    // Implicit samplers are appended after all sampler statements, so statement samplers get units
    // first. Example: 'sampler A;', then 'sampler B unit 0;', then an unsampled texture C: A gets
    // 1, C gets 2.
    for (const ParamDesc& p : effect_.params)
      if (p.type == ParamType::kTexture && !effect_.FindSampler(p.name)) {
        SamplerDesc s;
        s.param = p.name;
        s.unit = -1;
        effect_.samplers.push_back(std::move(s));
      }
    for (SamplerDesc& s : effect_.samplers) {
      if (s.unit >= 0) continue;
      int unit = 0;
      // The sampler being assigned still holds -1, so it never blocks a unit for itself.
      auto used = [&](int u) {
        for (const SamplerDesc& o : effect_.samplers)
          if (o.unit == u) return true;
        return false;
      };
      while (unit < kMaxSamplerUnits && used(unit)) ++unit;
      if (unit == kMaxSamplerUnits)
        throw Failure{0, 0, "more than " + std::to_string(kMaxSamplerUnits) + " texture parameters"};
      s.unit = unit;
    }
  }

  void ParseTechnique() {
    Shift();
    if (effect_.techniques.size() >= kMaxTechniques)
      Fail("more than " + std::to_string(kMaxTechniques) + " techniques");
    Token nameTok = cur_;
    TechniqueDesc t;
    t.name = Name("a technique name");
    if (effect_.FindTechnique(t.name)) FailAt(nameTok, "technique '" + t.name + "' declared twice");
    Expect('{');
    while (!IsPunct('}')) {
      if (!IsWord("pass")) Fail("expected 'pass' or '}', found " + Describe(cur_));
      if (t.passes.size() >= kMaxPasses)
        Fail("technique '" + t.name + "' has more than " + std::to_string(kMaxPasses) + " passes");
      // Counts passes across all techniques before each is parsed, so the 65th pass in the effect
      // fails at its 'pass' even when its technique is under 16.
      if (++totalPasses_ > kMaxTotalPasses)
        Fail("more than " + std::to_string(kMaxTotalPasses) + " passes in the effect");
      t.passes.push_back(ParsePass());
    }
    // An empty technique fails at its '}'; otherwise Shift consumes that brace.
    if (t.passes.empty()) Fail("technique '" + t.name + "' has no pass");
    Shift();
    effect_.techniques.push_back(std::move(t));
  }

  // Writes f only on a match; false leaves f unchanged.
  static bool Factor(std::string_view w, BlendFactor& f) {
    static const struct { const char* name; BlendFactor f; } kFactors[] = {
        {"zero", BlendFactor::kZero}, {"one", BlendFactor::kOne},
        {"src_color", BlendFactor::kSrcColor}, {"inv_src_color", BlendFactor::kInvSrcColor},
        {"src_alpha", BlendFactor::kSrcAlpha}, {"inv_src_alpha", BlendFactor::kInvSrcAlpha},
        {"dest_color", BlendFactor::kDestColor}, {"inv_dest_color", BlendFactor::kInvDestColor},
        {"dest_alpha", BlendFactor::kDestAlpha}, {"inv_dest_alpha", BlendFactor::kInvDestAlpha},
    };
    for (const auto& e : kFactors)
      if (w == e.name) { f = e.f; return true; }
    return false;
  }

  // 'off' leaves src and dest at their defaults; a named mode is one word, otherwise two factor
  // words follow, source then destination.
  void ParseBlend(PassStates& s) {
    if (IsWord("off")) { s.blend = false; Shift(); return; }
    s.blend = true;
    if (IsWord("on") || IsWord("alpha")) { s.src = BlendFactor::kSrcAlpha; s.dest = BlendFactor::kInvSrcAlpha; Shift(); return; }
    if (IsWord("add")) { s.src = BlendFactor::kSrcAlpha; s.dest = BlendFactor::kOne; Shift(); return; }
    if (IsWord("modulate")) { s.src = BlendFactor::kDestColor; s.dest = BlendFactor::kZero; Shift(); return; }
    if (IsWord("max")) { s.src = BlendFactor::kOne; s.dest = BlendFactor::kOne; s.blendMax = true; Shift(); return; }
    if (cur_.kind != Tok::kName || !Factor(cur_.text, s.src))
      Fail("expected a blend mode (off, alpha, add, modulate, max) or a source factor, found " + Describe(cur_));
    Shift();
    if (cur_.kind != Tok::kName || !Factor(cur_.text, s.dest))
      Fail("expected a destination blend factor, found " + Describe(cur_));
    Shift();
  }

  PassDesc ParsePass() {
    Shift();
    PassDesc p;
    if (cur_.kind == Tok::kName) p.name = Name("a pass name");
    Token open = cur_;
    Expect('{');
    bool seenBlend = false;
    while (!IsPunct('}')) {
      Token at = cur_;
      // Reports a repeated statement at its first token, saved in `at` before anything is
      // consumed.
      auto once = [&](bool already, const char* what) {
        if (already) FailAt(at, std::string(what) + " set twice in one pass");
      };
      if (IsWord("blend")) {
        once(seenBlend, "blend");
        seenBlend = true;
        Shift();
        ParseBlend(p.states);
        Expect(';');
      } else if (IsWord("depth_test")) {
        once(p.states.depthTest.has_value(), "depth_test");
        Shift();
        p.states.depthTest = OnOff();
        Expect(';');
      } else if (IsWord("depth_write")) {
        once(p.states.depthWrite.has_value(), "depth_write");
        Shift();
        p.states.depthWrite = OnOff();
        Expect(';');
      } else if (IsWord("cull")) {
        once(p.states.cull.has_value(), "cull");
        Shift();
        if (IsWord("none")) p.states.cull = Cull::kNone;
        else if (IsWord("cw")) p.states.cull = Cull::kCw;
        else if (IsWord("ccw")) p.states.cull = Cull::kCcw;
        else Fail("expected 'none', 'cw' or 'ccw', found " + Describe(cur_));
        Shift();
        Expect(';');
      } else if (IsWord("vertex") || IsWord("fragment")) {
        bool vertex = IsWord("vertex");
        std::string& body = vertex ? p.vertex : p.fragment;
        int& line = vertex ? p.vertexLine : p.fragmentLine;
        // Lexer lines start at 1, so a nonzero line means this stage was already given.
        once(line != 0, vertex ? "vertex stage" : "fragment stage");
        Shift();
        if (cur_.kind != Tok::kGlsl) Fail("expected a GLSL block '%{ ... %}', found " + Describe(cur_));
        body = std::string(cur_.text);
        line = cur_.line;
        // Refusing whitespace-only blocks lets the check after the loop take an empty fragment
        // string as no fragment stage at all.
        if (body.find_first_not_of(" \t\r\n") == std::string::npos) Fail("empty GLSL block");
        CheckStage(cur_, body);
        Shift();
      } else {
        Fail("expected a render state, 'vertex', 'fragment' or '}', found " + Describe(cur_));
      }
    }
    // Reported at the pass's opening brace, since the missing stage has no token of its own.
    if (p.fragment.empty()) FailAt(open, "pass has no fragment stage");
    Shift();
    return p;
  }

  // The GLSL check's position is inside the block, whose text starts 2 columns after `%{`.
  // Every stage is compiled, so the whole effect is bounded too: its GLSL text and the cost
  // of all its stages together.
  void CheckStage(const Token& block, std::string_view body) {
    GlslCheck c = CheckGlsl(body);
    if (!c.ok) {
      int line = block.line + c.line - 1;
      int column = c.line == 1 ? block.column + 2 + c.column - 1 : c.column;
      throw Failure{line, column, c.message};
    }
    // Totals grow over every stage of every technique and are tested after adding, so the error
    // lands on the block that crosses a limit.
    glslBytes_ += body.size();
    glslCost_ += c.total;
    if (glslBytes_ > kMaxEffectGlslBytes)
      FailAt(block, "the effect's GLSL is longer than " + std::to_string(kMaxEffectGlslBytes) + " bytes in all");
    if (glslCost_ > kMaxEffectCost)
      FailAt(block, "the effect's stages cost more than " + std::to_string(kMaxEffectCost) + " in all");
  }

  Lexer lexer_;
  Token cur_;
  EffectDesc effect_;
  size_t totalPasses_ = 0;
  size_t glslBytes_ = 0;
  uint64_t glslCost_ = 0;
};

}  // namespace

std::string ParseResult::ErrorText() const {
  if (ok) return {};
  if (line == 0) return message;
  return std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

// The size limit is tested before any lexing. Only Failure is caught, and effect is set only after
// Parse returns, so on error ok stays false.
ParseResult ParseEffect(std::string_view text) {
  ParseResult r;
  if (text.size() > kMaxEffectFileBytes) {
    r.message = "effect file larger than " + std::to_string(kMaxEffectFileBytes) + " bytes";
    return r;
  }
  try {
    Parser parser(text);
    r.effect = parser.Parse();
    r.ok = true;
  } catch (const Failure& f) {
    r.line = f.line;
    r.column = f.column;
    r.message = f.message;
  }
  return r;
}

}  // namespace gw::effect
