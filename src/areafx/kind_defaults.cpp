/*
 * Looks up a link's textures in the current resource store, giving empty results without a store
 * or a set, and provides a truncating fractional part.
 */
#include "areafx/kind_defaults.h"

#include <cmath>

#include "doc/store/current_store.h"

namespace gw::areafx {

gfx::TexturePtr FirstFrame(const DS_FileLink3& link) {
  DS_DocResManager* store = CurrentResourceStore();
  if (store == nullptr) return nullptr;
  DS_DocResManager::TextureSetRef set = store->GetTextureSet(link);
  return set ? set->Frame(0) : nullptr;
}

TextureSet TextureSetOf(const DS_FileLink3& link) {
  DS_DocResManager* store = CurrentResourceStore();
  if (store == nullptr) return {};
  DS_DocResManager::TextureSetRef set = store->GetTextureSet(link);
  return set ? *set : TextureSet{};
}

// Example: 1.75 gives 0.75, while -0.25 stays -0.25, so negative positions give negative phases.
float FracTrunc(float x) { return x - std::trunc(x); }

}  // namespace gw::areafx
