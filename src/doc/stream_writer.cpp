/*
 * Appends the object stream's encodings to bytes_ in the machine's byte order, which the
 * static_assert requires to be little-endian. Composite values are built from the primitive writes
 * in the reader's order: a blob as byte block then name, and a resource link as id, module name,
 * payload and path. Lengths beyond the uint32 range throw HResultException with kE_FAIL.
 */
#include "doc/stream_writer.h"

#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "base/error.h"
#include "doc/guid.h"
#include "doc/resource_link.h"
#include "doc/stream_types.h"

static_assert(std::endian::native == std::endian::little,
              "the object stream is little-endian and is written with plain copies");

namespace gw {

void StreamWriter::Put(const void* data, size_t size) {
  if (size == 0) return;
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
}

void StreamWriter::WriteIntPair(const IntPair& v) {
  WriteInt32(v.x);
  WriteInt32(v.y);
}

void StreamWriter::WriteString(std::u16string_view text) {
  if (text.size() > std::numeric_limits<uint32_t>::max())
    throw HResultException(kE_FAIL, "object stream: string too long to write");
  // Every string starts with these three bytes, then one of the three length forms.
  const uint8_t marker[3] = {0xFF, 0xFE, 0xFF};
  Put(marker, 3);
  const auto length = static_cast<uint32_t>(text.size());
  // Example: a 300-unit string is written FF FE FF, then FF, then 2C 01, then 600 bytes of text.
  if (length < 0xFF) {
    WriteUInt8(static_cast<uint8_t>(length));
  } else if (length < 0xFFFF) {
    WriteUInt8(0xFF);
    const auto length16 = static_cast<uint16_t>(length);
    Put(&length16, 2);
  } else {
    const uint8_t escapes[3] = {0xFF, 0xFF, 0xFF};
    Put(escapes, 3);
    WriteUInt32(length);
  }
  // The UTF-16 code units are copied as they are, two bytes each, with no terminator.
  Put(text.data(), text.size() * 2);
}

void StreamWriter::WriteGuidString(const Guid& guid) { WriteString(GuidToString(guid)); }

void StreamWriter::WriteByteBlock(const uint8_t* data, size_t size) {
  if (size > std::numeric_limits<uint32_t>::max())
    throw HResultException(kE_FAIL, "object stream: byte block too large to write");
  WriteUInt32(static_cast<uint32_t>(size));
  Put(data, size);
}

void StreamWriter::WriteBlob(const DataBlob& blob) {
  WriteByteBlock(blob.bytes.data(), blob.bytes.size());
  WriteString(blob.name);
}

void StreamWriter::WriteResourceLink(const ResourceLink& link) {
  WriteInt32(link.resourceId);
  WriteString(link.moduleName);
  WriteByteBlock(link.payload.data(), link.payload.size());
  WriteString(link.path);
}

}  // namespace gw
