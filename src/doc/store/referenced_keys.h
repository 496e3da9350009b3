#pragma once
// The keys a show's objects name while the show is read, in the order they are first named.
// Loading decodes ahead only the pictures of these keys (first slide first): a picture that
// nothing names costs nothing, as it would without decoding ahead.
#include <set>
#include <vector>

#include "doc/store/resource_key.h"

namespace gw {

// Collects, on this thread, the keys of every file link read while it lives (scopes nest: the
// innermost collects).
class ReferencedKeys {
 public:
  ReferencedKeys();
  ~ReferencedKeys();
  ReferencedKeys(const ReferencedKeys&) = delete;
  ReferencedKeys& operator=(const ReferencedKeys&) = delete;

  const std::vector<ResourceKey>& keys() const { return keys_; }

  // Adds `key` to the collecting scope of this thread, if there is one.
  static void Note(const ResourceKey& key);

 private:
  std::vector<ResourceKey> keys_;
  std::set<ResourceKey> seen_;
  ReferencedKeys* previous_;
};

}  // namespace gw
