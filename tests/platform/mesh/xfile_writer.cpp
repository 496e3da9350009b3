/*
 * Builds X files for tests. BinaryXWriter appends little-endian tokens and their payloads to
 * body_, and File() puts a binary header with the matching float width in front of them. MsZipFile
 * takes any body and writes the compressed form: a header, a total-size DWORD, then raw-deflate
 * blocks, each chained to the input that came before it. BodyOf strips a header again, so the
 * tests can mix the two forms.
 */
#include "platform/mesh/xfile_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace gw::mesh::test {

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Little-endian: 0x12345678 is written as 78 56 34 12.
void BinaryXWriter::Dword(uint32_t v) {
  for (int i = 0; i < 4; ++i) body_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

BinaryXWriter& BinaryXWriter::Token(uint16_t token) {
  body_.push_back(static_cast<uint8_t>(token));
  body_.push_back(static_cast<uint8_t>(token >> 8));
  return *this;
}

// Token 1, then a DWORD length, then the bytes with no terminator.
BinaryXWriter& BinaryXWriter::Name(std::string_view name) {
  Token(1);
  Dword(static_cast<uint32_t>(name.size()));
  body_.insert(body_.end(), name.begin(), name.end());
  return *this;
}

BinaryXWriter& BinaryXWriter::String(std::string_view text) {
  Token(2);
  Dword(static_cast<uint32_t>(text.size()));
  body_.insert(body_.end(), text.begin(), text.end());
  // The closing semicolon is written as a DWORD holding 20, not as a two-byte token.
  Dword(20);
  return *this;
}

BinaryXWriter& BinaryXWriter::Integer(uint32_t value) {
  Token(3);
  Dword(value);
  return *this;
}

BinaryXWriter& BinaryXWriter::Guid() {
  Token(5);
  // A fixed byte pattern, not a real identifier.
  for (int i = 0; i < 16; ++i) body_.push_back(static_cast<uint8_t>(0xA0 + i));
  return *this;
}

// The DWORD holds the number of values, and an empty list writes a count of 0.
BinaryXWriter& BinaryXWriter::Integers(const std::vector<uint32_t>& values) {
  Token(6);
  Dword(static_cast<uint32_t>(values.size()));
  for (uint32_t v : values) Dword(v);
  return *this;
}

// The count is of values, not bytes. Each value takes 8 or 4 bytes depending on doubles_, copied
// in host byte order.
BinaryXWriter& BinaryXWriter::Floats(const std::vector<double>& values) {
  Token(7);
  Dword(static_cast<uint32_t>(values.size()));
  for (double v : values) {
    if (doubles_) {
      uint8_t b[8];
      std::memcpy(b, &v, 8);
      body_.insert(body_.end(), b, b + 8);
    } else {
      const float f = static_cast<float>(v);
      uint8_t b[4];
      std::memcpy(b, &f, 4);
      body_.insert(body_.end(), b, b + 4);
    }
  }
  return *this;
}

BinaryXWriter& BinaryXWriter::Object(std::string_view identifier, std::string_view name) {
  Name(identifier);
  // Without a name, the object header is just the identifier and the opening token.
  if (!name.empty()) Name(name);
  return Open();
}

std::vector<uint8_t> BinaryXWriter::File() const {
  // The float-size field must match the width that Floats wrote.
  const std::string_view header = doubles_ ? "xof 0302bin 0064" : "xof 0302bin 0032";
  std::vector<uint8_t> file(header.size() + body_.size());
  std::copy(header.begin(), header.end(), file.begin());
  std::copy(body_.begin(), body_.end(), file.begin() + static_cast<long>(header.size()));
  return file;
}

std::vector<uint8_t> MsZipFile(const std::vector<uint8_t>& body, const char* format,
                               size_t blockSize, const char* floatSize) {
  std::vector<uint8_t> file = Bytes(std::string("xof 0303") + format + floatSize);
  // The size written counts the 16-byte header as well as the body.
  const uint32_t total = static_cast<uint32_t>(body.size() + 16);
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(total >> (8 * i)));

  z_stream zs{};
  // Negative window bits give raw deflate with no zlib wrapper.
  if (deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  // An empty body writes no blocks, only the header and the size DWORD.
  for (size_t start = 0; start < body.size(); start += blockSize) {
    const size_t n = std::min(blockSize, body.size() - start);
    // Each block is reset so it is a complete stream of its own. The dictionary then lets it refer
    // back up to 32 KiB, for example bytes 32768 to 65535 when start is 65536.
    deflateReset(&zs);
    if (start > 0) {
      const size_t dict = std::min<size_t>(32768, start);
      deflateSetDictionary(&zs, body.data() + start - dict, static_cast<uInt>(dict));
    }
    // The extra room lets Z_FINISH complete in one call. If it does not, the function throws.
    std::vector<uint8_t> packed(deflateBound(&zs, n) + 16);
    zs.next_in = const_cast<Bytef*>(body.data() + start);
    zs.avail_in = static_cast<uInt>(n);
    zs.next_out = packed.data();
    zs.avail_out = static_cast<uInt>(packed.size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    packed.resize(packed.size() - zs.avail_out);
    const size_t withCk = packed.size() + 2;
    // Both block sizes are 16-bit fields, so blockSize must stay at most 65535.
    file.push_back(static_cast<uint8_t>(n));
    file.push_back(static_cast<uint8_t>(n >> 8));
    file.push_back(static_cast<uint8_t>(withCk));
    file.push_back(static_cast<uint8_t>(withCk >> 8));
    file.push_back('C');
    file.push_back('K');
    file.insert(file.end(), packed.begin(), packed.end());
  }
  deflateEnd(&zs);
  return file;
}

std::vector<uint8_t> BodyOf(const std::vector<uint8_t>& file) {
  // Expects a file of at least 16 bytes.
  return {file.begin() + 16, file.end()};
}

}  // namespace gw::mesh::test
