#pragma once
// Tagged objects inside an archive: fixed-class fields, classes chosen by name through a
// registry, and writing any document object with its tag.
#include <memory>

#include "doc/archive.h"
#include "doc/class_registry.h"

class DS_IOF_Item;

namespace gw {

// A nested object whose class is fixed by its owner (a timeline, the resource table).
// Reading keeps `object`'s defaults for a JSON null or absent key. The stream's class name
// is read but not compared, as the format does.
void FixedObject(Archive& ar, const char* field, DS_IOF_Item& object);

// Writes `object` with its tag; nullptr writes "no object" (an empty class name and
// version 0 in the stream, null in JSON).
void WriteObject(Archive& ar, const char* field, DS_IOF_Item* object);

// Reads a tagged object whose class is looked up in `registry` (exact, case-sensitive).
// Unknown name: Archive::UnknownClass decides (the stream reads on and yields null after
// the name and version; JSON throws). Ownership of the result passes to the caller.
template <class Reader>
typename Reader::Product* ReadTaggedObject(Archive& ar, const char* field,
                                           const ClassRegistry<Reader>& registry) {
  using Product = typename Reader::Product;
  ObjectHeader header;
  if (!ar.BeginObject(field, header)) {
    ar.EndObject();
    return nullptr;
  }
  // An empty name is how writers store "no object"; it is not an unknown class.
  const Reader* reader = header.className.empty() ? nullptr : registry.Find(header.className);
  if (reader == nullptr) {
    if (!header.className.empty()) ar.UnknownClass(header);
    ar.EndObject();
    return nullptr;
  }
  // Held by the reader's own deleter until the closing checks have passed.
  auto destroy = [reader](Product* p) { reader->Destroy(p); };
  std::unique_ptr<Product, decltype(destroy)> object(reader->Create(ar, header.version), destroy);
  ar.EndObject();
  return object.release();
}

}  // namespace gw
