/*
 * Serializes a key's two fields and derives its lower-cased extension, which decides whether it is
 * a module key.
 */
#include "doc/store/resource_key.h"

#include "doc/archive.h"

void ResourceKey::Serialize(gw::Archive& ar) {
  ar.String("name", name);
  ar.Int64("number", number);
}

ds_string ResourceKey::Extension() const {
  const size_t dot = name.rfind(u'.');
  if (dot == ds_string::npos) return {};
  ds_string ext = name.substr(dot);
  for (char16_t& c : ext) {
    // ASCII only: "Common_Res.DLL" gives ".dll".
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return ext;
}

bool ResourceKey::IsModuleKey() const { return name.empty() || Extension() == u".dll"; }
