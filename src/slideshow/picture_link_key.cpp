/*
 * Writes or reads the key as one record holding the name string, then the 64-bit number.
 */
#include "slideshow/picture_link_key.h"

#include "doc/archive.h"

namespace gw {

void PictureLinkKey::Serialize(Archive& ar, const char* field) {
  ar.BeginRecord(field);
  ar.String("name", name);
  ar.Int64("number", number);
  ar.EndRecord();
}

}  // namespace gw
