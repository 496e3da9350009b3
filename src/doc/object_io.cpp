/*
 * Wraps an object's Serialize between BeginObject and EndObject under a header that holds the
 * class name and, when writing, the current version. When reading, the version comes from
 * BeginObject.
 */
#include "doc/object_io.h"

#include "doc/ds_iof_item.h"

namespace gw {

void FixedObject(Archive& ar, const char* field, DS_IOF_Item& object) {
  ObjectHeader header;
  header.className = ds_string(object.ClassName());
  if (ar.IsWriting()) header.version = object.CurrentVersion();
  // EndObject runs even when BeginObject reports no body.
  if (ar.BeginObject(field, header)) object.Serialize(ar, header.version);
  ar.EndObject();
}

void WriteObject(Archive& ar, const char* field, DS_IOF_Item* object) {
  ObjectHeader header;
  if (object != nullptr) {
    header.className = ds_string(object->ClassName());
    header.version = object->CurrentVersion();
  }
  if (ar.BeginObject(field, header)) object->Serialize(ar, header.version);
  ar.EndObject();
}

}  // namespace gw
