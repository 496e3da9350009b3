#pragma once
// Reading and writing one scene-object description from fuzz input, shared by the targets
// that fuzz object kinds. A failed read must be the media error; anything else aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/error.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer.h"
#include "doc/stream_writer_archive.h"
#include "objects/ds_abobj_constructor.h"

namespace gw::fuzz {

// The description the bytes hold; null when they are refused with the media error.
inline std::unique_ptr<DS_ABObj_Constructor> ReadDescription(const uint8_t* data, size_t size) {
  ResourceBuffer buffer(data, size);
  StreamReaderArchive reader(buffer);
  try {
    return std::unique_ptr<DS_ABObj_Constructor>(reader.ReadObject());
  } catch (const HResultException& e) {
    if (e.code() != kE_MediaNotFound) std::abort();
    return nullptr;
  }
}

inline std::vector<uint8_t> WriteDescription(DS_ABObj_Constructor& description) {
  StreamWriter writer;
  StreamWriterArchive out(writer);
  description.Write(out);
  return writer.TakeBytes();
}

}  // namespace gw::fuzz
