/*
 * Implements ResourceModules with a single built-in pack, whose address serves as its handle. Load
 * matches the pack's name with ASCII case folded. Find sends a null module to the executable's DDS
 * resources. For the pack, RCDATA ids go to built-in effect texts and other ids to the embedded
 * pictures the pack owns. Any other module pointer finds nothing.
 */
#include "resources/resource_modules.h"

#include "platform/effect/builtin_effects.h"
#include "resources/embedded_table.h"
#include "resources/executable_resources.h"

namespace gw::res {

// The built-in pack; its address is the module handle.
struct ResourceModule {
  // The handle is compared only by address; this member is not read here.
  int unused = 0;
};

namespace {

const ResourceModule kCommonPack;

// Only A–Z are folded to lower case, by adding 32; any other character must match exactly, so
// u"COMMON_RES.DLL" matches the pack's name.
bool SameModuleName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

class BuiltinModules final : public ResourceModules {
 public:
  const ResourceModule* Load(std::u16string_view name) const override {
    return SameModuleName(name, kCommonModuleName) ? &kCommonPack : nullptr;
  }

  std::span<const uint8_t> Find(const ResourceModule* module, ResourceType type, int64_t id) const override {
    // A null module with RCDATA gives nothing, because only DDS resources belong to the
    // executable.
    if (module == nullptr) return type == ResourceType::kDds ? FindExecutableResource(id) : std::span<const uint8_t>{};
    if (module != &kCommonPack) return {};
    if (type == ResourceType::kRcData) {
      // The range is checked before narrowing, so 2^32 cannot wrap to 0 and match effect 0.
      if (id < 0 || id > UINT32_MAX) return {};
      const effect::BuiltinEffect* e = effect::FindBuiltinEffect(static_cast<uint32_t>(id));
      if (e == nullptr) return {};
      return {reinterpret_cast<const uint8_t*>(e->text.data()), e->text.size()};
    }
    for (const EmbeddedPicture& p : EmbeddedPictures()) {
      if (p.owner == EmbeddedOwner::kPack && p.id == id) return p.bytes;
    }
    return {};
  }
};

}  // namespace

const ResourceModules& BuiltinResourceModules() {
  // A function-local static, so every caller gets the same object.
  static const BuiltinModules modules;
  return modules;
}

}  // namespace gw::res
