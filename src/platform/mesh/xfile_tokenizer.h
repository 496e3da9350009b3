#pragma once
// Token streams of X files: the text form and the binary form read into one token kind set,
// so the data-object parser does not care which it reads. Binary integer and float lists are
// handed out one number at a time without copying them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace gw::mesh {

enum class XTokenKind {
  End,
  Name,
  String,
  Integer,
  Float,
  Guid,
  OBrace,
  CBrace,
  Comma,
  Semicolon,
  Template,
  Other,  // punctuation and type keywords that only appear inside template declarations
};

struct XToken {
  XTokenKind kind = XTokenKind::End;
  std::string_view text;  // Name and String: points into the tokenizer's input
  int64_t integer = 0;    // Integer
  double real = 0;        // Float (and Integer, converted)
  size_t offset = 0;      // byte offset of the token in the input
};

class XTokenizer {
 public:
  // `binary` selects the token form; `doubles` makes binary float lists 64-bit.
  // `maxTokens` bounds the work one file can cause.
  XTokenizer(std::span<const uint8_t> data, bool binary, bool doubles, size_t maxTokens);

  // Both throw XFormatError on malformed input.
  XToken Next();
  const XToken& Peek();

  size_t offset() const { return pos_; }
  size_t remaining() const { return data_.size() - pos_; }

 private:
  XToken Read();
  XToken ReadText();
  XToken ReadBinary();
  XToken TextNumber();
  uint16_t Word();
  uint32_t Dword();
  void Need(size_t bytes, const char* what);
  [[noreturn]] void Fail(const char* what) const;

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool binary_;
  bool doubles_;
  size_t maxTokens_;
  size_t tokens_ = 0;
  // Unread elements of the current binary integer or float list.
  uint32_t listLeft_ = 0;
  bool listFloats_ = false;
  bool peeked_ = false;
  XToken peek_;
};

}  // namespace gw::mesh
