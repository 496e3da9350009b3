#pragma once
// A file link: the parameter through which a document object names a picture, mesh, effect
// or sound by its ResourceKey. Objects ask the current store for what the key stands for;
// nothing is looked up while a link is read. Being a parameter, a link can be watched by
// controls (owners re-acquire their resources when it changes).
#include <cstdint>

#include "doc/store/resource_key.h"
#include "params/media_param.h"

struct ResourceLink;

namespace gw {
class Archive;
}

class DS_FileLink3 : public MediaParam {
 public:
  DS_FileLink3() = default;
  explicit DS_FileLink3(ds_string name, int64_t number) : key_{std::move(name), number} {}
  explicit DS_FileLink3(ResourceKey key) : key_(std::move(key)) {}
  // Copies the key; controls stay with the original.
  DS_FileLink3(const DS_FileLink3& other) : MediaParam(other), key_(other.key_) {}
  // Copies the key without notifying (as a copy does).
  DS_FileLink3& operator=(const DS_FileLink3& other) {
    key_ = other.key_;
    return *this;
  }

  const ResourceKey& Key() const { return key_; }
  const ds_string& Name() const { return key_.name; }
  int64_t Number() const { return key_.number; }

  // Stores the key and notifies the controls (except `source`).
  void Set(const ResourceKey& key, MediaControl* source);
  // Stores the key silently.
  void Load(const ResourceKey& key) {
    key_ = key;
    OnLoaded();
  }

  // String name, then int64 number (a record in JSON). Reading stores the key silently.
  void Serialize(gw::Archive& ar, const char* field);

 protected:
  // A key was stored silently (kinds with controls that mirror the key follow here).
  virtual void OnLoaded() {}

 private:
  ResourceKey key_;
};

// Ways a link gets its key.
namespace gw {

// A file path and its modification time (seconds since 1970; 0 when the file's time cannot
// be read).
ResourceKey KeyFromPath(const ds_string& path);
// A module name and a resource number.
inline ResourceKey KeyFromModule(const ds_string& module, int32_t id) { return {module, id}; }
// A stored link: module links take (module name, resource id); file links and sequence
// frames (resource id 0) take their path and the next value of the process-wide counter,
// so two links made from the same stored link never share a key.
ResourceKey KeyFromResourceLink(const ResourceLink& link);
// The process-wide counter behind KeyFromResourceLink: 1, 2, 3 … (it starts at 0 and each
// call answers the incremented value).
int64_t NextLinkSequenceNumber();

}  // namespace gw
