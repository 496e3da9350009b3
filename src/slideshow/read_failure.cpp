/*
 * Reports an unplayable show. On an object-stream archive it first marks the reader failed at the
 * buffer's current position, then always throws the media error.
 */
#include "slideshow/read_failure.h"

#include "base/error.h"
#include "doc/stream_reader_archive.h"

namespace gw {

void FailShowRead(Archive& ar, const char* className, const std::string& problem) {
  if (auto* stream = dynamic_cast<StreamReaderArchive*>(&ar)) {
    auto& reader = static_cast<DS_IOF_R<ResourceBuffer>&>(stream->Reader());
    reader.Fail(stream->Buffer().Position(), "object", problem);
  }
  throw HResultException(kE_MediaNotFound, std::string(className) + ": " + problem);
}

}  // namespace gw
