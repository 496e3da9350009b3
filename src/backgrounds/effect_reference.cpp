/*
 * Fetches the current store's effect for a link and swaps it into the caller's reference only when
 * it is a different object.
 */
#include "backgrounds/effect_reference.h"

#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"

namespace gw {

bool AcquireEffect(std::shared_ptr<effect::Effect>& held, const DS_FileLink3& link) {
  DS_DocResManager* store = CurrentResourceStore();
  std::shared_ptr<effect::Effect> fresh = store != nullptr ? store->GetEffect(link) : nullptr;
  if (fresh != held) held = std::move(fresh);
  return held != nullptr;
}

}  // namespace gw
