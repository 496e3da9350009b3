/*
 * Reads the binary object stream through a DS_IOF_R reader over a ResourceBuffer. Each archive
 * call sets the field name on the reader and then reads the value. BeginObject reads a class tag
 * and its version and pushes the class onto the reader's class stack, which EndObject pops, so the
 * two calls must come in pairs. The three Read* entry points hand this archive to the class
 * readers. UnknownClass records how many unregistered class names were met, and the name and
 * offset of the first.
 */
#include "doc/stream_reader_archive.h"

#include "base/stop_request.h"
#include "doc/guid.h"
#include "doc/read_object.h"
#include "doc/resource_link.h"
#include "doc/stream_types.h"

namespace gw {

StreamReaderArchive::StreamReaderArchive(ResourceBuffer& buffer)
    : Archive(/*reading=*/true), buffer_(buffer), reader_(&buffer) {}

ds_string StreamReaderArchive::ReadHeader() {
  ds_string header;
  reader_.SetField("header");
  reader_.ReadString(&header);
  return header;
}

DS_2D_Light* StreamReaderArchive::ReadBackground() { return gw::ReadBackground(*this); }
DS_SlideContainer* StreamReaderArchive::ReadSlide() { return gw::ReadSlide(*this); }
DS_ABObj_Constructor* StreamReaderArchive::ReadObject() { return gw::ReadObject(*this); }

void StreamReaderArchive::UInt8(const char* field, uint8_t& value) {
  reader_.SetField(field);
  reader_.ReadUInt8(&value);
}
void StreamReaderArchive::Bool8(const char* field, bool& value) {
  reader_.SetField(field);
  reader_.ReadBool8(&value);
}
void StreamReaderArchive::Int16(const char* field, int16_t& value) {
  reader_.SetField(field);
  reader_.ReadInt16(&value);
}
void StreamReaderArchive::Int32(const char* field, int32_t& value) {
  reader_.SetField(field);
  reader_.ReadInt32(&value);
}
void StreamReaderArchive::UInt32(const char* field, uint32_t& value) {
  reader_.SetField(field);
  reader_.ReadUInt32(&value);
}
void StreamReaderArchive::Bool32(const char* field, bool& value) {
  // Any non-zero int32 reads as true, so 2 or -1 both become true; written back, the value becomes
  // 1.
  reader_.SetField(field);
  int32_t raw;
  reader_.ReadInt32(&raw);
  value = raw != 0;
}
void StreamReaderArchive::Float(const char* field, float& value) {
  reader_.SetField(field);
  reader_.ReadFloat(&value);
}
void StreamReaderArchive::Int64(const char* field, int64_t& value) {
  reader_.SetField(field);
  reader_.ReadInt64(&value);
}
void StreamReaderArchive::Int32Pair(const char* field, IntPair& value) {
  reader_.SetField(field);
  reader_.ReadIntPair(&value);
}
void StreamReaderArchive::String(const char* field, ds_string& value) {
  reader_.SetField(field);
  reader_.ReadString(&value);
}
void StreamReaderArchive::GuidString(const char* field, Guid& value) {
  reader_.SetField(field);
  ds_string text;
  reader_.ReadString(&text);
  // The format leaves the conversion unchecked; a malformed text reads as the zero GUID.
  GuidFromString(text, value);
}
void StreamReaderArchive::Blob(const char* field, DataBlob& value) {
  reader_.SetField(field);
  reader_.ReadBlob(&value);
}
void StreamReaderArchive::Link(const char* field, ResourceLink& value) {
  reader_.SetField(field);
  reader_.ReadResourceLink(&value);
}
void StreamReaderArchive::Bytes(const char* field, std::vector<uint8_t>& value) {
  reader_.SetField(field);
  reader_.ReadByteBlock(&value, "byte block");
}

// Returns true every time; the count comes straight from ReadCount.
bool StreamReaderArchive::BeginList(const char* field, uint32_t& count, size_t minElementBytes) {
  reader_.SetField(field);
  count = reader_.ReadCount(minElementBytes);
  return true;
}

bool StreamReaderArchive::BeginObject(const char* field, ObjectHeader& header) {
  // A long read keeps the saver answering, and gives up when it is to end.
  if (CheckStop()) reader_.Fail(buffer_.Position(), "object", "the reading was stopped");
  // The depth is checked before this object's class is pushed, so the object that would become
  // level kMaxNestingDepth is refused.
  if (reader_.ClassDepth() >= static_cast<size_t>(kMaxNestingDepth)) {
    reader_.Fail(buffer_.Position(), "object",
                 "objects nested deeper than " + std::to_string(kMaxNestingDepth));
  }
  // At a fixed place (the root, the resource table, a base block) the class is known before
  // its tag is read: a tag cut short then names the class it belongs to.
  const bool expected = !header.className.empty();
  if (expected) reader_.PushClass(header.className);
  reader_.SetField(field != nullptr ? field : "(class name)");
  // The read replaces any expected name with the tag actually found in the stream.
  reader_.ReadString(&header.className);
  if (expected) reader_.PopClass();
  reader_.PushClass(header.className);  // popped by EndObject
  reader_.SetField("(version)");
  reader_.ReadUInt32(&header.version);
  return true;
}

void StreamReaderArchive::EndObject() { reader_.PopClass(); }

void StreamReaderArchive::UnknownClass(const ObjectHeader& header) {
  // The post-increment makes only the first call see 0, so later unknown classes are counted but
  // do not overwrite the first name and offset.
  if (unknownClasses_++ == 0) {
    firstUnknownClass_ = header.className;
    firstUnknownOffset_ = buffer_.Position();
  }
}

}  // namespace gw
