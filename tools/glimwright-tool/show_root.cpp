/*
 * Builds the tool's show root and lists its slides, so that other files never name
 * DS_SlideShow_Light.
 */
#include "show_root.h"

#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"

namespace gw::tool {

std::unique_ptr<DS_IOF_Item> MakeRoot() { return std::make_unique<DS_SlideShow_Light>(); }

std::vector<const DS_SlideContainer*> RootSlides(const DS_IOF_Item& root) {
  std::vector<const DS_SlideContainer*> slides;
  // A root of any other class gives an empty list, and null entries in the slide list are skipped.
  if (const auto* show = dynamic_cast<const DS_SlideShow_Light*>(&root)) {
    for (const auto& slide : show->slides) {
      if (slide) slides.push_back(slide.get());
    }
  }
  return slides;
}

}  // namespace gw::tool
