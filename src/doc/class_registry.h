#pragma once
// A map from class name to the static reader of that class. Names compare code unit by
// code unit (case-sensitive). Readers are not owned: they are static objects.
#include <cstddef>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ds_string.h"

namespace gw {

template <class ReaderT>
class ClassRegistry {
 public:
  using Reader = ReaderT;

  // Sets the entry for `name`; registering a name again replaces its reader.
  void Register(std::u16string_view name, const Reader* reader) {
    auto [it, inserted] = map_.insert_or_assign(ds_string(name), reader);
    if (inserted) order_.push_back(it->first);
  }
  // Exact match, or nullptr.
  const Reader* Find(std::u16string_view name) const {
    auto it = map_.find(name);
    return it == map_.end() ? nullptr : it->second;
  }
  size_t Size() const { return map_.size(); }
  // Names in registration order.
  const std::vector<ds_string>& Names() const { return order_; }

 protected:
  ClassRegistry() = default;

 private:
  std::map<ds_string, const Reader*, std::less<>> map_;
  std::vector<ds_string> order_;
};

// Register (registry, name, reader).
template <class Registry>
void Register(Registry& registry, std::u16string_view name,
              const typename Registry::Reader* reader) {
  registry.Register(name, reader);
}

}  // namespace gw
