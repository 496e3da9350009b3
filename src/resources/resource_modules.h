#pragma once
// Resource modules: where module keys ("common_res.dll", number) and the executable's own
// resources are looked up. Loading a module by name stands in for loading a library; it
// never touches the disk. The built-in modules know one name, "common_res.dll" (compared
// without regard to ASCII case, as module file names are), which finds the built-in pack.
//
// Kinds of resource: "DDS" resources are pictures, image sequences, meshes or shows;
// RCDATA resources are effects.
#include <cstdint>
#include <span>
#include <string_view>

namespace gw::res {

enum class ResourceType : uint8_t { kDds, kRcData };

// An opaque loaded module; null stands for the executable itself.
struct ResourceModule;

class ResourceModules {
 public:
  virtual ~ResourceModules() = default;
  // The module of that file name, or null when there is none (not an error: callers then
  // search the executable's resources).
  virtual const ResourceModule* Load(std::u16string_view name) const = 0;
  // The bytes of resource `id` of `type` in `module` (null: the executable's resources);
  // empty when there is no such resource. The bytes live as long as the process.
  virtual std::span<const uint8_t> Find(const ResourceModule* module, ResourceType type, int64_t id) const = 0;
};

// The modules of this program: the built-in pack as "common_res.dll", and the executable's
// resources ("DDS" 2, 5 and 107).
const ResourceModules& BuiltinResourceModules();

// The module file name of the built-in pack.
inline constexpr std::u16string_view kCommonModuleName = u"common_res.dll";

}  // namespace gw::res
