#pragma once
// The identity of a stored resource: a file key (a path and its modification time in
// seconds since 1970) or a module key (a module file name such as "common_res.dll" and
// the resource number in it). Keys order by name, code unit by code unit and
// case-sensitively, then by number.
#include <compare>
#include <cstdint>

#include "base/ds_string.h"

namespace gw {
class Archive;
}

struct ResourceKey {
  ds_string name;
  int64_t number = 0;

  friend bool operator==(const ResourceKey&, const ResourceKey&) = default;
  friend std::strong_ordering operator<=>(const ResourceKey& a, const ResourceKey& b) {
    if (auto c = a.name.compare(b.name); c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    return a.number <=> b.number;
  }

  // String name, then int64 number (inside the caller's record in JSON).
  void Serialize(gw::Archive& ar);

  // The name's extension, from its last "." to the end, lower-cased (ASCII); empty when the
  // name has no ".".
  ds_string Extension() const;
  // A key the module lookups serve: the extension is ".dll", or the name is empty.
  bool IsModuleKey() const;
};
