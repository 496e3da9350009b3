/*
 * Reads and writes the project stream in one fixed order: header, root, then resource table.
 * Reading turns every thrown HResultException into an Error. An unknown class is reported only
 * after the read, because the stream reader records such a name instead of throwing.
 */
#include "doc/read_project.h"

#include "doc/object_io.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer_archive.h"

namespace gw {

Error ReadProject(const void* data, size_t size, DS_IOF_Item& root, DS_IOF_Item& resources) {
  if (data == nullptr || size == 0) {
    return {kE_MediaNotFound, "object stream: the project is empty at byte offset 0 while reading the header"};
  }
  ResourceBuffer buffer(data, size);
  StreamReaderArchive ar(buffer);
  try {
    ar.ReadHeader();
    FixedObject(ar, "root", root);
    FixedObject(ar, "resources", resources);
  } catch (const HResultException& e) {
    return e.error();
  }
  // The first unknown name is reported even when the read itself finished without an error.
  if (ar.UnknownClassCount() != 0) {
    return {kE_MediaNotFound, "object stream: unknown class \"" + ToUtf8(ar.FirstUnknownClass()) +
                                  "\" ending at byte offset " +
                                  std::to_string(ar.FirstUnknownClassOffset())};
  }
  return {kS_OK, {}};
}

std::vector<uint8_t> WriteProject(DS_IOF_Item& root, DS_IOF_Item& resources) {
  StreamWriter writer;
  StreamWriterArchive ar(writer);
  ar.WriteHeader();
  FixedObject(ar, "root", root);
  FixedObject(ar, "resources", resources);
  return writer.TakeBytes();
}

}  // namespace gw
