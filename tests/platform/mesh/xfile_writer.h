#pragma once
// Test-side writers for X files: a binary token writer and MSZIP compression through zlib's
// raw deflate, so fixtures can be written as readable text and turned into the other forms.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gw::mesh::test {

std::vector<uint8_t> Bytes(std::string_view text);

// Builds a binary X file token by token.
class BinaryXWriter {
 public:
  explicit BinaryXWriter(bool doubles = false) : doubles_(doubles) {}

  BinaryXWriter& Token(uint16_t token);
  BinaryXWriter& Name(std::string_view name);
  BinaryXWriter& String(std::string_view text);  // ends with a DWORD semicolon
  BinaryXWriter& Integer(uint32_t value);
  BinaryXWriter& Guid();
  BinaryXWriter& Integers(const std::vector<uint32_t>& values);
  BinaryXWriter& Floats(const std::vector<double>& values);
  BinaryXWriter& Open() { return Token(10); }
  BinaryXWriter& Close() { return Token(11); }
  BinaryXWriter& Semicolon() { return Token(20); }
  // A data object header: identifier, optional name, '{'.
  BinaryXWriter& Object(std::string_view identifier, std::string_view name = {});

  const std::vector<uint8_t>& body() const { return body_; }
  // Header ("xof 0302bin 0032" or "...0064") followed by the body.
  std::vector<uint8_t> File() const;

 private:
  void Dword(uint32_t v);
  bool doubles_;
  std::vector<uint8_t> body_;
};

// A compressed X file: the header with `format` ("tzip" or "bzip") and float size, the
// size DWORD (body + 16), then blocks of at most `blockSize` input bytes, each deflated
// with the previous 32 KiB as dictionary and prefixed by its sizes and "CK".
std::vector<uint8_t> MsZipFile(const std::vector<uint8_t>& body, const char* format,
                               size_t blockSize = 32768, const char* floatSize = "0032");

// The body of an X file (everything after the 16-byte header).
std::vector<uint8_t> BodyOf(const std::vector<uint8_t>& file);

}  // namespace gw::mesh::test
