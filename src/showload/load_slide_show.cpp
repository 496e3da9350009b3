/*
 * Loads a show into a fresh slideshow and hands it over only on success, so a failed load leaves
 * the caller's show untouched.
 */
#include "showload/load_slide_show.h"

#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/load_show.h"
#include "show/ds_slide_show_light.h"

namespace gw {

Error LoadSlideShow(std::span<const uint8_t> bytes, gfx::Device* device,
                    std::unique_ptr<DS_SlideShow_Light>* show, std::unique_ptr<DS_DocResManager>* store) {
  auto fresh = std::make_unique<DS_SlideShow_Light>();
  Error error = LoadShow(bytes, *fresh, device, store);
  if (error.code == kS_OK) *show = std::move(fresh);
  return error;
}

}  // namespace gw
