#pragma once
// The block of a base class inside a derived kind's layout: the base's own class tag and
// version, then its fields. Reading checks the block only by its version (the stream's tag
// text is not compared; the JSON reader checks a present "class" key); a JSON key that is
// absent keeps the base's fields as they are.
//
//   gw::BaseBlock(ar, "object", u"DS_ABObj_Constructor", 3,
//                 [&](uint32_t version) { ...the base's fields for `version`... });
#include <cstdint>
#include <string_view>

#include "doc/archive.h"

namespace gw {

template <class Fields>
void BaseBlock(Archive& ar, const char* field, std::u16string_view className,
               uint32_t newestVersion, Fields&& fields) {
  ObjectHeader header;
  header.className = ds_string(className);
  if (ar.IsWriting()) header.version = newestVersion;
  if (ar.BeginObject(field, header)) fields(header.version);
  ar.EndObject();
}

}  // namespace gw
