#include "show_root.h"

#include "slideshow/ds_slide_show_light.h"

namespace gw::tool {

std::unique_ptr<DS_IOF_Item> MakeRoot() { return std::make_unique<DS_SlideShow_Light>(); }

}  // namespace gw::tool
