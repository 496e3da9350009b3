/*
 * Implements the bounds-checked reads of DS_IOF_R over a ResourceBuffer. Each read asks the buffer
 * for exactly the bytes it needs, and on any shortfall builds a message through Fail, which
 * throws. Length-prefixed values (strings, byte blocks, counts) are compared with the bytes
 * remaining before anything is sized, so a corrupt length fails instead of allocating. The field
 * name and the class chain kept by SetField and PushClass/PopClass only shape those messages.
 */
#include "doc/ds_iof_r.h"

#include <bit>

#include "base/error.h"
#include "doc/resource_link.h"
#include "doc/stream_types.h"

// ReadPod copies raw bytes straight into native integers and floats, so the build is refused on
// hosts whose byte order differs from the stream's.
static_assert(std::endian::native == std::endian::little,
              "the object stream is little-endian and is read with plain copies");

void DS_IOF_R<ResourceBuffer>::Fail(size_t offset, const char* encoding,
                                    const std::string& problem) const {
  std::string message = "object stream: " + problem + " at byte offset " +
                        std::to_string(offset) + " while reading " + encoding;
  // The field is named only while SetField holds a non-null name.
  if (field_ != nullptr) message += std::string(" field \"") + field_ + "\"";
  // Nested classes are joined outermost first, e.g. " in DS_SlideContainer > DS_WavesFX".
  if (!classes_.empty()) {
    message += " in ";
    for (size_t i = 0; i < classes_.size(); ++i) {
      if (i != 0) message += " > ";
      message += classes_[i];
    }
  }
  throw gw::HResultException(gw::kE_MediaNotFound, message);
}

void DS_IOF_R<ResourceBuffer>::FailShort(size_t needed, const char* encoding) const {
  Fail(buffer_->Position(), encoding,
       std::to_string(needed) + " bytes needed, " + std::to_string(buffer_->Remaining()) +
           " left");
}

void DS_IOF_R<ResourceBuffer>::PushClass(const ds_string& className) {
  // An empty name still pushes a placeholder, so the chain keeps one entry per open level and
  // PopClass stays paired with PushClass.
  classes_.push_back(className.empty() ? std::string("(no class name)")
                                       : gw::ToUtf8(className));
}

void DS_IOF_R<ResourceBuffer>::PopClass() {
  // Popping an empty chain is ignored rather than failing.
  if (!classes_.empty()) classes_.pop_back();
}

void DS_IOF_R<ResourceBuffer>::ReadString(ds_string* out) {
  const size_t start = buffer_->Position();
  uint8_t head[4];  // FF FE FF marker (not checked), then the one-byte length
  if (!buffer_->Read(head, 4)) FailShort(4, "string");
  // The length escapes twice. A byte below 0xFF is the length itself. 0xFF means a uint16 follows;
  // a uint16 of 0xFFFF means a uint32 follows. For example, 300 code units are written as FF, then
  // 2C 01.
  uint32_t length = head[3];
  if (length == 0xFF) {
    uint16_t length16;
    if (!buffer_->Read(&length16, 2)) FailShort(2, "string");
    length = length16;
    if (length16 == 0xFFFF) {
      if (!buffer_->Read(&length, 4)) FailShort(4, "string");
    }
  }
  // The remaining bytes are divided by 2 instead of the length being doubled, so a 32-bit length
  // cannot overflow. With 7 bytes left, at most 3 code units fit and a length of 4 fails.
  if (length > buffer_->Remaining() / 2) {
    Fail(start, "string",
         "length of " + std::to_string(length) + " code units needs " +
             std::to_string(uint64_t{length} * 2) + " bytes, " +
             std::to_string(buffer_->Remaining()) + " left");
  }
  // An embedded NUL ends the text; the bytes behind it are consumed all the same.
  const uint8_t* text = buffer_->Cursor();  // UTF-16LE, possibly unaligned
  // Counts code units up to the first all-zero unit. For a length of 5 with a NUL at unit 2, two
  // units are kept and all 10 bytes are skipped.
  size_t kept = 0;
  while (kept < length && (text[2 * kept] | text[2 * kept + 1]) != 0) ++kept;
  out->resize(kept);
  if (kept != 0) std::memcpy(out->data(), buffer_->Cursor(), kept * 2);
  buffer_->Skip(size_t{length} * 2);
}

void DS_IOF_R<ResourceBuffer>::ReadByteBlock(std::vector<uint8_t>* out, const char* encoding) {
  const size_t start = buffer_->Position();
  uint32_t count;
  if (!buffer_->Read(&count, 4)) FailShort(4, encoding);
  // A count larger than what remains fails before `out` is resized, so a count near 4 billion with
  // 10 bytes left costs no allocation.
  if (count > buffer_->Remaining()) {
    Fail(start, encoding,
         "byte count " + std::to_string(count) + " exceeds the " +
             std::to_string(buffer_->Remaining()) + " bytes left");
  }
  out->assign(buffer_->Cursor(), buffer_->Cursor() + count);
  buffer_->Skip(count);
}

uint32_t DS_IOF_R<ResourceBuffer>::ReadCount(size_t minElementBytes, const char* encoding) {
  const size_t start = buffer_->Position();
  uint32_t count;
  if (!buffer_->Read(&count, 4)) FailShort(4, encoding);
  // Treating 0 as 1 avoids a division by zero and still demands a byte per element.
  if (minElementBytes == 0) minElementBytes = 1;  // every element takes at least a byte
  // Dividing avoids overflowing count * minElementBytes. A count of 1000 with 8-byte elements and
  // 4000 bytes left fails, since only 500 fit.
  if (uint64_t{count} > buffer_->Remaining() / minElementBytes) {
    Fail(start, encoding,
         "count " + std::to_string(count) + " of elements of at least " +
             std::to_string(minElementBytes) + " bytes exceeds the " +
             std::to_string(buffer_->Remaining()) + " bytes left");
  }
  return count;
}

void DS_IOF_R<ResourceBuffer>::ReadBlob(gw::DataBlob* out) {
  // A blob is its byte block first, then its name.
  ReadByteBlock(&out->bytes, "blob");
  ReadString(&out->name);
}

void DS_IOF_R<ResourceBuffer>::ReadResourceLink(ResourceLink* out) {
  // A link's field order is the int32 id, module name, payload block, then path.
  ReadPod(&out->resourceId, "resource link");
  ReadString(&out->moduleName);
  ReadByteBlock(&out->payload, "resource link");
  ReadString(&out->path);
}

void DS_IOF_R<ResourceBuffer>::ReadIntPair(gw::IntPair* out) {
  int32_t xy[2];
  // Both ints are read in one 8-byte request, so a pair is read whole or not at all.
  if (!buffer_->Read(xy, 8)) FailShort(8, "int32 pair");
  out->x = xy[0];
  out->y = xy[1];
}

void DS_IOF_R<ResourceBuffer>::ReadBool8(bool* out) {
  uint8_t byte;
  // Any non-zero byte reads as true.
  ReadPod(&byte, "bool8");
  *out = byte != 0;
}
