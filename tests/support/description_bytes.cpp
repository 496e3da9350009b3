// Kept apart from stream_bytes.cpp: only the tests of scene objects link the object kinds.
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "objects/ds_abobj_constructor.h"
#include "support/stream_bytes.h"

namespace gw::test {

std::unique_ptr<DS_ABObj_Constructor> ReadDescription(const std::vector<uint8_t>& bytes, size_t* left) {
  ResourceBuffer buffer(bytes.data(), bytes.size());
  StreamReaderArchive ar(buffer);
  std::unique_ptr<DS_ABObj_Constructor> description(ar.ReadObject());
  if (left != nullptr) *left = buffer.Remaining();
  return description;
}

}  // namespace gw::test
