#include "show_root.h"

#include "backgrounds/ds_2d_light.h"

namespace gw::tool {

std::unique_ptr<DS_IOF_Item> MakeRoot() { return std::make_unique<DS_2D_Light>(); }

}  // namespace gw::tool
