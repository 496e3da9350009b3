/*
 * A thread-local pointer tracks the innermost scope; each scope restores the one it replaced, so
 * scopes must end innermost first.
 */
#include "doc/store/referenced_keys.h"

namespace gw {
namespace {
thread_local ReferencedKeys* collecting = nullptr;
}  // namespace

ReferencedKeys::ReferencedKeys() : previous_(collecting) { collecting = this; }

ReferencedKeys::~ReferencedKeys() { collecting = previous_; }

void ReferencedKeys::Note(const ResourceKey& key) {
  ReferencedKeys* scope = collecting;
  // The set drops repeats; the vector keeps first-named order.
  if (scope == nullptr || !scope->seen_.insert(key).second) return;
  scope->keys_.push_back(key);
}

}  // namespace gw
