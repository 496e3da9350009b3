#pragma once
// Writes the object stream's encodings into a growing byte block, so that anything the
// reader reads can be written back byte for byte. Strings take the shortest length form:
// under 255 code units one length byte; under 65535 the byte 255 and a uint16; otherwise
// 255, 65535 and a uint32.
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/ds_string.h"

struct ResourceLink;

namespace gw {

struct DataBlob;
struct Guid;
struct IntPair;

// The header string every project stream begins with.
inline constexpr std::u16string_view kStreamHeader = u"QTK v 4.0.0";

class StreamWriter {
 public:
  void WriteUInt8(uint8_t v) { bytes_.push_back(v); }
  void WriteBool8(bool v) { bytes_.push_back(v ? 1 : 0); }
  void WriteInt16(int16_t v) { Put(&v, 2); }
  void WriteInt32(int32_t v) { Put(&v, 4); }
  void WriteUInt32(uint32_t v) { Put(&v, 4); }
  void WriteBool32(bool v) { WriteInt32(v ? 1 : 0); }
  void WriteFloat(float v) { Put(&v, 4); }
  void WriteInt64(int64_t v) { Put(&v, 8); }
  void WriteIntPair(const IntPair& v);
  void WriteString(std::u16string_view text);
  void WriteGuidString(const Guid& guid);
  void WriteBlob(const DataBlob& blob);
  void WriteResourceLink(const ResourceLink& link);
  // uint32 byte count and the bytes.
  void WriteByteBlock(const uint8_t* data, size_t size);
  void WriteRaw(const void* data, size_t size) { Put(data, size); }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }
  size_t Size() const { return bytes_.size(); }

 private:
  void Put(const void* data, size_t size);
  std::vector<uint8_t> bytes_;
};

}  // namespace gw
