/*
 * Checks whether the object stream met an unknown class. Refuses a show by recording the failure
 * at the stream position, then throwing the media error.
 */
#include "show/read_failure.h"

#include "base/error.h"
#include "doc/stream_reader_archive.h"

namespace gw {

bool StreamMetUnknownClass(Archive& ar) {
  auto* stream = dynamic_cast<StreamReaderArchive*>(&ar);
  return stream != nullptr && stream->UnknownClassCount() != 0;
}

void FailShowRead(Archive& ar, const char* className, const std::string& problem) {
  if (auto* stream = dynamic_cast<StreamReaderArchive*>(&ar)) {
    std::string what = problem;
    if (stream->UnknownClassCount() != 0) what += " (unknown class \"" + ToUtf8(stream->FirstUnknownClass()) + "\")";
    auto& reader = static_cast<DS_IOF_R<ResourceBuffer>&>(stream->Reader());
    reader.Fail(stream->Buffer().Position(), "object", what);
  }
  // Thrown for any archive; this message leaves out the unknown-class note.
  throw HResultException(kE_MediaNotFound, std::string(className) + ": " + problem);
}

}  // namespace gw
