/*
 * Checks a JSON text in one pass and records each value as an 8-byte entry on the document's tape,
 * in document order. Parser::Run walks the text with an explicit stack of open containers. Add
 * appends an entry holding the value's byte offset and type, and End writes into a container's
 * entry the tape size when it closes, which is the index just after its last descendant. Scalars
 * are only checked here, by StringEnd, NumberEnd and Literal. String and NumberOf later decode
 * them from the text at their recorded offsets and rely on that earlier check.
 */
#include "doc/json_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "base/error.h"
#include "base/utf8.h"

namespace gw::json {

namespace {

// Every grammar error ends here, so the caller always sees the same error code and a message that
// carries the byte offset.
[[noreturn]] void ParseError(size_t offset, const std::string& what) {
  throw HResultException(kE_MediaNotFound,
                         "JSON: parse error at byte " + std::to_string(offset) + ": " + what);
}

// Only the four whitespace bytes JSON allows; a form feed or vertical tab where a value or
// separator is expected is rejected as an unexpected character.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Both letter cases are accepted: 'b' and 'B' both give 11. Any other byte gives -1, which Hex4
// turns into a rejected escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits of a \u escape at `p` (which has at least 4 bytes), or -1.
int Hex4(const char* p) {
  // Digits are taken most significant first: "00e9" gives 0*4096 + 0*256 + 14*16 + 9 = 233.
  int value = 0;
  for (int i = 0; i < 4; ++i) {
    const int h = HexValue(p[i]);
    if (h < 0) return -1;
    value = value * 16 + h;
  }
  return value;
}

// The length of the well-formed UTF-8 sequence at `p` (at most `left` bytes), or 0.
size_t Utf8Length(const unsigned char* p, size_t left) {
  const unsigned char c = p[0];
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // C0 and C1 could only start overlong 2-byte forms and F5 to FF lie beyond the Unicode range, so
  // they fall to the final return 0, as do bare continuation bytes 80 to BF.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // The length is checked before p[1] is read, so a lead byte at the very end of the text yields 0
  // instead of a read past it. Example: E2 82 AC gives n = 3, and 82 and AC both lie in 80..BF, so
  // the result is 3.
  if (left < n || p[1] < lo || p[1] > hi) return 0;
  for (size_t i = 2; i < n; ++i) {
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  }
  return n;
}

}  // namespace

// The one pass over the text: an explicit stack of open containers, no recursion.
class Parser {
 public:
  // Entries go straight into doc_.tape_ while text_ views the same document's text, so the offsets
  // recorded always refer to that text.
  Parser(Document& doc, int maxDepth, size_t maxValues)
      : doc_(doc), text_(doc.text_), maxDepth_(maxDepth), maxValues_(maxValues) {}

  // Each outer iteration reads one value. After a scalar or an empty container, the inner loop
  // consumes separators and closers until a ',' asks for another element or the stack empties,
  // which must coincide with the end of the text.
  void Run() {
    // Its size is the current depth, and each element is the tape index that End later completes.
    std::vector<Document::Index> open;  // tape entries of the containers not yet closed
    SkipSpace();
    for (;;) {
      // A value starts here.
      if (pos_ >= text_.size()) ParseError(pos_, "unexpected end of the text, expected a value");
      const char c = text_[pos_];
      bool opened = false;
      switch (c) {
        case '{':
        case '[': {
          // The check comes before the push, so at most maxDepth containers are open at once; with
          // maxDepth 0 even a top-level array is rejected.
          if (open.size() >= static_cast<size_t>(maxDepth_))
            throw HResultException(kE_MediaNotFound, "JSON: nesting deeper than " + std::to_string(maxDepth_) +
                                                         " levels at byte " + std::to_string(pos_));
          open.push_back(Add(c == '{' ? Type::kObject : Type::kArray));
          ++pos_;
          SkipSpace();
          const char close = c == '{' ? '}' : ']';
          // An empty container is closed at once and its end is its own index plus one: "[]" alone
          // gives a tape of one entry whose end is 1.
          if (pos_ < text_.size() && text_[pos_] == close) {
            ++pos_;
            End(open.back());
            open.pop_back();
          } else {
            // A non-empty object begins with its key, so the next iteration reads the first
            // member's value; a non-empty array goes straight to its first element.
            if (c == '{') Key();
            opened = true;
          }
          break;
        }
        case '"':
          Add(Type::kString);
          pos_ = StringEnd(pos_);
          break;
        case 't': Literal("true", Type::kTrue); break;
        case 'f': Literal("false", Type::kFalse); break;
        case 'n': Literal("null", Type::kNull); break;
        default:
          if (c == '-' || IsDigit(c)) {
            Add(Type::kNumber);
            pos_ = NumberEnd(text_, pos_, true);
          } else {
            ParseError(pos_, "unexpected character, expected a value");
          }
      }
      // A freshly opened container has no finished value yet, so the closing loop is skipped.
      if (opened) continue;
      // After a value: close containers until one wants another element.
      for (;;) {
        SkipSpace();
        if (open.empty()) {
          // Only whitespace may follow the top-level value: "1 2" fails at byte 2.
          if (pos_ != text_.size()) ParseError(pos_, "text after the end of the document");
          return;
        }
        const bool object = doc_.TypeOf(open.back()) == Type::kObject;
        if (pos_ >= text_.size()) ParseError(pos_, object ? "unexpected end of the text, expected ',' or '}'"
                                                          : "unexpected end of the text, expected ',' or ']'");
        const char d = text_[pos_];
        // After a comma a value must follow, so a trailing comma as in "[1,]" fails in the value
        // switch with "expected a value".
        if (d == ',') {
          ++pos_;
          SkipSpace();
          if (object) Key();
          break;
        }
        // Closing pops and continues, so "[[1]]" closes both arrays in one run of this loop, and
        // each End stores the same tape size, 3.
        if (d == (object ? '}' : ']')) {
          ++pos_;
          End(open.back());
          open.pop_back();
          continue;
        }
        ParseError(pos_, object ? "expected ',' or '}'" : "expected ',' or ']'");
      }
    }
  }

  // The end of the number at `pos` (its grammar checked when `check`).
  static size_t NumberEnd(std::string_view text, size_t pos, bool check) {
    const size_t start = pos;
    auto digits = [&] {
      const size_t from = pos;
      while (pos < text.size() && IsDigit(text[pos])) ++pos;
      return pos - from;
    };
    // The caller has seen a '-' or a digit here, so this first read is in range.
    if (text[pos] == '-') ++pos;
    if (pos < text.size() && text[pos] == '0') {
      ++pos;
    } else if (digits() == 0 && check) {
      ParseError(pos, "malformed number");
    }
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      if (digits() == 0 && check) ParseError(pos, "malformed number: no digit after '.'");
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
      ++pos;
      if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
      if (digits() == 0 && check) ParseError(pos, "malformed number: no digit in the exponent");
    }
    (void)start;
    return pos;
  }

 private:
  // Throws before the tape grows past maxValues, so the tape size, and every end that End writes,
  // stays within kEndMask. The type goes in the top 3 bits, and the end bits stay zero until End
  // fills them.
  Document::Index Add(Type type) {
    if (doc_.tape_.size() >= maxValues_)
      throw HResultException(kE_MediaNotFound, "JSON: more than " + std::to_string(maxValues_) +
                                                   " values at byte " + std::to_string(pos_));
    doc_.tape_.push_back({static_cast<uint32_t>(pos_), static_cast<uint32_t>(type) << Document::kEndBits});
    return static_cast<Document::Index>(doc_.tape_.size() - 1);
  }

  // The OR is enough because Add left the low 29 bits zero and each container is closed exactly
  // once.
  void End(Document::Index container) {
    doc_.tape_[container].typeAndEnd |= static_cast<uint32_t>(doc_.tape_.size());
  }

  void SkipSpace() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  }

  // substr stops at the end of the text, so a truncated word such as "tru" compares unequal and
  // fails without reading past the text.
  void Literal(std::string_view word, Type type) {
    if (text_.substr(pos_, word.size()) != word) ParseError(pos_, "unexpected character, expected a value");
    Add(type);
    pos_ += word.size();
  }

  // An object member's key and its colon; the value follows.
  void Key() {
    // An object key must be a quoted string, so "{1:2}" fails here. The key gets its own tape
    // entry, which is why object children alternate key and value.
    if (pos_ >= text_.size() || text_[pos_] != '"') ParseError(pos_, "expected a key in quotes");
    Add(Type::kString);
    pos_ = StringEnd(pos_);
    SkipSpace();
    if (pos_ >= text_.size() || text_[pos_] != ':') ParseError(pos_, "expected ':' after the key");
    ++pos_;
    SkipSpace();
  }

  // Checks the string starting at the quote at `pos`; the offset after its closing quote.
  size_t StringEnd(size_t pos) const {
    const size_t size = text_.size();
    ++pos;
    for (;;) {
      if (pos >= size) ParseError(pos, "unexpected end of the text in a string");
      const auto c = static_cast<unsigned char>(text_[pos]);
      if (c == '"') return pos + 1;
      // Raw bytes below 0x20, tab and newline included, must be escaped inside a string.
      if (c < 0x20) ParseError(pos, "control character in a string");
      if (c == '\\') {
        if (pos + 1 >= size) ParseError(pos, "unexpected end of the text in a string");
        const char e = text_[pos + 1];
        if (e == 'u') {
          // Requires the 'u' and four hex digits inside the text, which also keeps Hex4's
          // four-byte read in range.
          if (pos + 6 > size) ParseError(pos, "unexpected end of the text in a \\u escape");
          const int cp = Hex4(text_.data() + pos + 2);
          if (cp < 0) ParseError(pos, "malformed \\u escape");
          pos += 6;
          // pos has already moved past the escape, so the error points back at its backslash.
          if (cp >= 0xDC00 && cp <= 0xDFFF) ParseError(pos - 6, "a low surrogate without its high surrogate");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (pos + 6 > size || text_[pos] != '\\' || text_[pos + 1] != 'u')
              ParseError(pos, "a high surrogate without its low surrogate");
            const int low = Hex4(text_.data() + pos + 2);
            if (low < 0xDC00 || low > 0xDFFF) ParseError(pos, "a high surrogate without its low surrogate");
            pos += 6;
          }
        } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' ||
                   e == 't') {
          pos += 2;
        } else {
          ParseError(pos, "unknown escape in a string");
        }
      } else if (c < 0x80) {
        ++pos;
      } else {
        // Bytes from 0x80 up must begin a complete, well-formed UTF-8 sequence within the
        // remaining text.
        const size_t n = Utf8Length(reinterpret_cast<const unsigned char*>(text_.data()) + pos, size - pos);
        if (n == 0) ParseError(pos, "invalid UTF-8 in a string");
        pos += n;
      }
    }
  }

  Document& doc_;
  std::string_view text_;
  int maxDepth_;
  size_t maxValues_;
  size_t pos_ = 0;
};

// Texts of UINT32_MAX bytes or more are rejected so that every byte offset fits the 32-bit offset
// field of an entry.
Document::Document(std::string_view text, int maxDepth, size_t maxValues) : text_(text) {
  if (text.size() >= UINT32_MAX)
    throw HResultException(kE_MediaNotFound, "JSON: a text of " + std::to_string(text.size()) +
                                                 " bytes is too long");
  // The value list indexes itself in 29 bits.
  if (maxValues > kEndMask) maxValues = kEndMask;
  Parser parser(*this, maxDepth, maxValues);
  parser.Run();
  // The tape grew by push_back, and releasing the spare capacity keeps it at 8 bytes per value for
  // the document's lifetime.
  tape_.shrink_to_fit();
}

// For "[1,[2]]" the tape holds array 0, number 1, array 2 and number 3, so Next(0) and Next(2) are
// both 4 and Next(1) is 2.
Document::Index Document::Next(Index i) const {
  const Type type = TypeOf(i);
  if (type == Type::kArray || type == Type::kObject) return tape_[i].typeAndEnd & kEndMask;
  return i + 1;
}

// Copies runs of plain bytes up to the next quote or backslash, then decodes one escape. UTF-8
// bytes pass through unchanged because the parse already checked them.
std::string Document::String(Index i) const {
  std::string out;
  size_t pos = tape_[i].offset + 1;
  // The pass checked the string, so every escape is complete and the quote closes it.
  for (;;) {
    size_t run = pos;
    while (text_[run] != '"' && text_[run] != '\\') ++run;
    out.append(text_.data() + pos, run - pos);
    pos = run;
    if (text_[pos] == '"') return out;
    const char e = text_[pos + 1];
    switch (e) {
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        uint32_t cp = static_cast<uint32_t>(Hex4(text_.data() + pos + 2));
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          const auto low = static_cast<uint32_t>(Hex4(text_.data() + pos + 8));
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          pos += 6;
        }
        gw::AppendUtf8(out, static_cast<char32_t>(cp));
        pos += 6;
        continue;
      }
      default: out += e;  // '"', '\\', '/'
    }
    pos += 2;
  }
}

// Finds the end again with NumberEnd. Exact integer parsing is tried only when every byte is a
// minus sign or a digit: "-5" gives kSigned -5 and "42" gives kUnsigned 42, while "1.0" and "1e2"
// go to double.
Number Document::NumberOf(Index i) const {
  const size_t start = tape_[i].offset;
  const size_t end = Parser::NumberEnd(text_, start, false);
  const char* first = text_.data() + start;
  const char* last = text_.data() + end;
  Number n;
  bool integral = true;
  for (const char* p = first; p != last; ++p) integral = integral && (*p == '-' || IsDigit(*p));
  if (integral) {
    // An integer outside the 64-bit range, such as 18446744073709551616 (one above the uint64
    // maximum), fails from_chars and falls through to the double path.
    if (*first == '-') {
      int64_t s = 0;
      const auto r = std::from_chars(first, last, s);
      if (r.ec == std::errc() && r.ptr == last) {
        n.kind = Number::Kind::kSigned;
        n.s = s;
        return n;
      }
    } else {
      uint64_t u = 0;
      const auto r = std::from_chars(first, last, u);
      if (r.ec == std::errc() && r.ptr == last) {
        n.kind = Number::Kind::kUnsigned;
        n.u = u;
        return n;
      }
    }
  }
  n.kind = Number::Kind::kDouble;
  const auto r = std::from_chars(first, last, n.d);
  // On this error from_chars leaves the double unchanged, so the result is set here from the sign
  // and the magnitude of the written number.
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the double range: an infinity when the magnitude is large, else a zero.
    const bool negative = *first == '-';
    const char* e = first;
    while (e != last && *e != 'e' && *e != 'E') ++e;
    bool large;
    if (e != last) {
      // 1e400 has a positive exponent and becomes infinity, while 1e-400 becomes zero. The parse
      // required exponent digits, so 'e' is never the last byte.
      large = e + 1 != last && e[1] != '-';
    } else {
      // No exponent: large when a nonzero digit stands before the point.
      large = false;
      for (const char* p = first; p != last && *p != '.'; ++p) large = large || (*p >= '1' && *p <= '9');
    }
    n.d = large ? std::numeric_limits<double>::infinity() : 0.0;
    if (negative) n.d = -n.d;
  }
  return n;
}

}  // namespace gw::json
