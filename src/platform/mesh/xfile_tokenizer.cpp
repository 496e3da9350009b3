/*
 * Turns an X file body, text or binary, into a stream of XTokens, one per call. Next and Peek
 * share a single lookahead slot, and every real read goes through Read, which counts tokens
 * against maxTokens. Text input is scanned byte by byte, skipping whitespace and comments. Binary
 * input is read as little-endian WORD token numbers. A binary integer or float list is read in two
 * steps: its header is checked once and stored in listLeft_/listFloats_, and later calls then hand
 * out one element per call. Errors throw XFormatError with the offset of the bad token.
 */
#include "platform/mesh/xfile_tokenizer.h"

#include <charconv>
#include <cstring>
#include <string>

#include "platform/mesh/xfile_error.h"

namespace gw::mesh {
namespace {

// Binary token numbers of the X-file format.
enum : uint16_t {
  kTokName = 1,
  kTokString = 2,
  kTokInteger = 3,
  kTokGuid = 5,
  kTokIntegerList = 6,
  kTokFloatList = 7,
  kTokOBrace = 10,
  kTokCBrace = 11,
  kTokOParen = 12,
  kTokDot = 18,
  kTokComma = 19,
  kTokSemicolon = 20,
  kTokTemplate = 31,
  kTokWord = 40,
  kTokArray = 52,
};

constexpr size_t kMaxGuidText = 64;

bool IsNameStart(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
// Exporters put '-' and '.' inside object names ("Frame-Root", "Mesh.001").
bool IsNameChar(uint8_t c) { return IsNameStart(c) || IsDigit(c) || c == '-' || c == '.'; }

}  // namespace

XTokenizer::XTokenizer(std::span<const uint8_t> data, bool binary, bool doubles,
                       size_t maxTokens)
    : data_(data), binary_(binary), doubles_(doubles), maxTokens_(maxTokens) {}

XToken XTokenizer::Next() {
  // A peeked token was already counted by Read, so handing it out here does not count it again.
  if (peeked_) {
    peeked_ = false;
    return peek_;
  }
  return Read();
}

const XToken& XTokenizer::Peek() {
  if (!peeked_) {
    peek_ = Read();
    peeked_ = true;
  }
  return peek_;
}

void XTokenizer::Fail(const char* what) const { throw XFormatError(what, pos_); }

void XTokenizer::Need(size_t bytes, const char* what) {
  if (bytes > remaining()) Fail(what);
}

// Little-endian: bytes 0x0A 0x00 give 10, which is kTokOBrace.
uint16_t XTokenizer::Word() {
  Need(2, "truncated token");
  uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

uint32_t XTokenizer::Dword() {
  Need(4, "truncated token");
  uint32_t v = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
               (static_cast<uint32_t>(data_[pos_ + 2]) << 16) |
               (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
  pos_ += 4;
  return v;
}

XToken XTokenizer::Read() {
  // Each read counts, End tokens included. A file that keeps producing tokens therefore fails once
  // the count passes maxTokens_.
  if (++tokens_ > maxTokens_) Fail("too many tokens");
  return binary_ ? ReadBinary() : ReadText();
}

XToken XTokenizer::ReadText() {
  const size_t n = data_.size();
  for (;;) {
    while (pos_ < n && data_[pos_] <= ' ') ++pos_;
    if (pos_ >= n) return XToken{XTokenKind::End, {}, 0, 0, pos_};
    const uint8_t c = data_[pos_];
    // '#' and '//' comments run to the newline. The loop then skips the whitespace that follows.
    if (c == '#' || (c == '/' && pos_ + 1 < n && data_[pos_ + 1] == '/')) {
      while (pos_ < n && data_[pos_] != '\n') ++pos_;
      continue;
    }
    break;
  }
  XToken t;
  t.offset = pos_;
  const uint8_t c = data_[pos_];
  auto single = [&](XTokenKind kind) {
    ++pos_;
    t.kind = kind;
    return t;
  };
  switch (c) {
    case '{': return single(XTokenKind::OBrace);
    case '}': return single(XTokenKind::CBrace);
    case ',': return single(XTokenKind::Comma);
    case ';': return single(XTokenKind::Semicolon);
    case '(': case ')': case '[': case ']': return single(XTokenKind::Other);
    default: break;
  }
  // A '.' is only the start of a number when a digit follows it, as in ".5". Otherwise it is
  // punctuation.
  if (c == '.' && !(pos_ + 1 < n && IsDigit(data_[pos_ + 1]))) return single(XTokenKind::Other);
  if (c == '"') {
    // The string ends at the next '"'. No escapes are recognised, and the text is a view into the
    // input without the quotes.
    const size_t start = ++pos_;
    while (pos_ < n && data_[pos_] != '"') ++pos_;
    if (pos_ >= n) {
      // The position is moved back to the token start, so the error reports where the string
      // began.
      pos_ = t.offset;
      Fail("unterminated string");
    }
    t.kind = XTokenKind::String;
    t.text = std::string_view(reinterpret_cast<const char*>(data_.data()) + start, pos_ - start);
    ++pos_;
    return t;
  }
  if (c == '<') {
    const size_t start = ++pos_;
    while (pos_ < n && data_[pos_] != '>') {
      const uint8_t g = data_[pos_];
      const bool hex = IsDigit(g) || (g >= 'a' && g <= 'f') || (g >= 'A' && g <= 'F');
      // Only hex digits, '-', space and tab may appear, and at most about kMaxGuidText of them.
      // The GUID text is not kept.
      if (!(hex || g == '-' || g == ' ' || g == '\t') || pos_ - start > kMaxGuidText) {
        pos_ = t.offset;
        Fail("malformed GUID");
      }
      ++pos_;
    }
    if (pos_ >= n) {
      pos_ = t.offset;
      Fail("unterminated GUID");
    }
    ++pos_;
    t.kind = XTokenKind::Guid;
    return t;
  }
  if (IsDigit(c) || c == '-' || c == '+' || c == '.') return TextNumber();
  if (IsNameStart(c)) {
    const size_t start = pos_;
    while (pos_ < n && IsNameChar(data_[pos_])) ++pos_;
    t.text = std::string_view(reinterpret_cast<const char*>(data_.data()) + start, pos_ - start);
    // The match is case-sensitive, so only the lowercase word "template" becomes a Template token.
    t.kind = t.text == "template" ? XTokenKind::Template : XTokenKind::Name;
    return t;
  }
  Fail("unexpected character");
}

XToken XTokenizer::TextNumber() {
  const size_t n = data_.size();
  XToken t;
  t.offset = pos_;
  size_t start = pos_;
  // A leading '-' stays inside [first, last) because from_chars accepts it. A leading '+' is
  // skipped because from_chars rejects it.
  if (data_[pos_] == '+') start = ++pos_;  // from_chars takes no leading '+'
  else if (data_[pos_] == '-') ++pos_;
  bool isFloat = false;
  size_t digits = 0;
  while (pos_ < n && IsDigit(data_[pos_])) ++pos_, ++digits;
  if (pos_ < n && data_[pos_] == '.') {
    isFloat = true;
    ++pos_;
    while (pos_ < n && IsDigit(data_[pos_])) ++pos_, ++digits;
  }
  // This rejects a sign or dot with no digits, such as "-" or "+.".
  if (digits == 0) {
    pos_ = t.offset;
    Fail("malformed number");
  }
  // The exponent is only taken when at least one digit follows. In "1e" the 'e' is left for the
  // next token, and "1" stays an Integer.
  if (pos_ < n && (data_[pos_] == 'e' || data_[pos_] == 'E')) {
    size_t p = pos_ + 1;
    if (p < n && (data_[p] == '+' || data_[p] == '-')) ++p;
    if (p < n && IsDigit(data_[p])) {
      isFloat = true;
      while (p < n && IsDigit(data_[p])) ++p;
      pos_ = p;
    }
  }
  const char* first = reinterpret_cast<const char*>(data_.data()) + start;
  const char* last = reinterpret_cast<const char*>(data_.data()) + pos_;
  // Example: "-2.5e3" is a Float with real 2500. "12" is an Integer with integer 12 and real 12.0.
  if (isFloat) {
    auto [end, ec] = std::from_chars(first, last, t.real);
    if (ec != std::errc() || end != last) {
      pos_ = t.offset;
      Fail("number out of range");
    }
    t.kind = XTokenKind::Float;
  } else {
    // An integer outside the int64 range fails here.
    auto [end, ec] = std::from_chars(first, last, t.integer);
    if (ec != std::errc() || end != last) {
      pos_ = t.offset;
      Fail("number out of range");
    }
    t.real = static_cast<double>(t.integer);
    t.kind = XTokenKind::Integer;
  }
  return t;
}

XToken XTokenizer::ReadBinary() {
  XToken t;
  // The loop skips empty list headers. After a list header it moves on to hand out the list's
  // first element below.
  while (listLeft_ == 0) {
    if (pos_ >= data_.size()) return XToken{XTokenKind::End, {}, 0, 0, pos_};
    t.offset = pos_;
    const uint16_t tok = Word();
    switch (tok) {
      case kTokName:
      case kTokString: {
        const uint32_t count = Dword();
        // The name or string bytes are referenced in place, not copied.
        Need(count, "name or string longer than the data left");
        t.kind = tok == kTokName ? XTokenKind::Name : XTokenKind::String;
        t.text = std::string_view(reinterpret_cast<const char*>(data_.data()) + pos_, count);
        pos_ += count;
        if (tok == kTokString && remaining() >= 2) {
          // A string ends with a separator token, written as a DWORD by the format's
          // description and as a WORD by some writers; a zero WORD is never a token, so
          // the two are told apart by the WORD after it.
          const uint16_t sep = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
          if (sep == kTokSemicolon || sep == kTokComma) {
            // The separator is taken as a DWORD only when the two bytes after the WORD are zero.
            const bool dword = remaining() >= 4 && data_[pos_ + 2] == 0 && data_[pos_ + 3] == 0;
            pos_ += dword ? 4 : 2;
          }
        }
        return t;
      }
      case kTokInteger:
        t.kind = XTokenKind::Integer;
        t.integer = Dword();
        t.real = static_cast<double>(t.integer);
        return t;
      case kTokGuid:
        Need(16, "truncated GUID");
        pos_ += 16;
        t.kind = XTokenKind::Guid;
        return t;
      case kTokIntegerList:
      case kTokFloatList: {
        const uint32_t count = Dword();
        const size_t size = tok == kTokIntegerList ? 4 : (doubles_ ? 8 : 4);
        // The list's full size is checked here. The element reads below can then use memcpy
        // without a further bounds check.
        Need(static_cast<size_t>(count) * size, "list longer than the data left");
        listLeft_ = count;
        listFloats_ = tok == kTokFloatList;
        // An empty list yields no element token, so it is counted here instead.
        if (count == 0 && ++tokens_ > maxTokens_) Fail("too many tokens");
        continue;
      }
      case kTokOBrace: t.kind = XTokenKind::OBrace; return t;
      case kTokCBrace: t.kind = XTokenKind::CBrace; return t;
      case kTokComma: t.kind = XTokenKind::Comma; return t;
      case kTokSemicolon: t.kind = XTokenKind::Semicolon; return t;
      case kTokTemplate: t.kind = XTokenKind::Template; return t;
      default:
        // Token numbers from kTokOParen through kTokDot and from kTokWord through kTokArray are
        // kept as Other. Any other number is rejected.
        if ((tok >= kTokOParen && tok <= kTokDot) || (tok >= kTokWord && tok <= kTokArray)) {
          t.kind = XTokenKind::Other;
          return t;
        }
        pos_ = t.offset;
        Fail("unknown binary token");
    }
  }
  // The next element of the current list (its bytes were checked when the list began).
  --listLeft_;
  t.offset = pos_;
  if (!listFloats_) {
    t.kind = XTokenKind::Integer;
    t.integer = Dword();
    t.real = static_cast<double>(t.integer);
  } else if (doubles_) {
    // memcpy is used so that misaligned input can be read. The float bytes are copied in host byte
    // order.
    std::memcpy(&t.real, data_.data() + pos_, 8);
    pos_ += 8;
    t.kind = XTokenKind::Float;
  } else {
    float f;
    std::memcpy(&f, data_.data() + pos_, 4);
    pos_ += 4;
    t.real = f;
    t.kind = XTokenKind::Float;
  }
  return t;
}

}  // namespace gw::mesh
