/*
 * Reads items from byte vectors through a ResourceBuffer wrapped in a StreamReaderArchive, and
 * writes them through a StreamWriterArchive over a StreamWriter. The three readers differ in how
 * much framing they expect. ReadFixed hands the whole tagged object to FixedObject. ReadAs reads
 * the header itself with BeginObject and passes its version on. ReadFields reads bare fields of a
 * given version. Each reader answers the buffer's remaining bytes, so a test can check that a
 * block was read to its end.
 */
#include "support/stream_bytes.h"

#include "doc/ds_iof_item.h"
#include "doc/object_io.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer_archive.h"

namespace gw::test {

size_t ReadFixed(DS_IOF_Item& item, const std::vector<uint8_t>& bytes) {
  ResourceBuffer buffer(bytes.data(), bytes.size());
  StreamReaderArchive ar(buffer);
  FixedObject(ar, nullptr, item);
  return buffer.Remaining();
}

size_t ReadAs(DS_IOF_Item& item, const std::vector<uint8_t>& bytes) {
  ResourceBuffer buffer(bytes.data(), bytes.size());
  StreamReaderArchive ar(buffer);
  ObjectHeader header;
  ar.BeginObject(nullptr, header);
  // The version read from the header, not the item's current one, decides which fields Serialize
  // expects, so any class's tag can be followed by this item's fields.
  item.Serialize(ar, header.version);
  ar.EndObject();
  return buffer.Remaining();
}

size_t ReadFields(DS_IOF_Item& item, uint32_t version, const std::vector<uint8_t>& bytes) {
  ResourceBuffer buffer(bytes.data(), bytes.size());
  StreamReaderArchive ar(buffer);
  item.Serialize(ar, version);
  return buffer.Remaining();
}

std::vector<uint8_t> WriteTagged(DS_IOF_Item& item) {
  StreamWriter writer;
  StreamWriterArchive ar(writer);
  // Write emits the tag as well as the fields, unlike WriteFields below, which passes
  // CurrentVersion to Serialize and writes no tag.
  item.Write(ar);
  return writer.TakeBytes();
}

std::vector<uint8_t> WriteFields(DS_IOF_Item& item) {
  StreamWriter writer;
  StreamWriterArchive ar(writer);
  item.Serialize(ar, item.CurrentVersion());
  return writer.TakeBytes();
}

}  // namespace gw::test
