/*
 * Stores and serializes a file link's key (reading stores it silently and notes it for decoding
 * ahead) and builds keys from paths, modules and stored links.
 */
#include "doc/store/ds_file_link3.h"

#include "doc/archive.h"
#include "doc/resource_link.h"
#include "doc/store/referenced_keys.h"
#include "doc/store/safe_file.h"

void DS_FileLink3::Set(const ResourceKey& key, MediaControl* source) {
  key_ = key;
  Notify(source);
}

void DS_FileLink3::Serialize(gw::Archive& ar, const char* field) {
  // Writing emits this copy of the current key; reading overwrites it, and Load then stores it
  // silently.
  ResourceKey key = key_;
  ar.BeginRecord(field);
  key.Serialize(ar);
  ar.EndRecord();
  if (ar.IsReading()) {
    Load(key);
    gw::ReferencedKeys::Note(key);
  }
}

namespace gw {

ResourceKey KeyFromPath(const ds_string& path) { return {path, store::FileModificationTime(ToUtf8(path))}; }

ResourceKey KeyFromResourceLink(const ResourceLink& link) {
  if (link.resourceId != 0) return {link.moduleName, link.resourceId};
  return {link.path, NextLinkSequenceNumber()};
}

int64_t NextLinkSequenceNumber() {
  static int64_t counter = 0;
  return ++counter;
}

}  // namespace gw
