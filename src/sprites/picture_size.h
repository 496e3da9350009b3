#pragma once
// The picture size W x H in pixels that sprites place themselves in: the current screen
// view's picture. (0, 0) while no view is current or the view has no picture yet.
#include "platform/math/math3d.h"

namespace gw {

Vec2 SpritePictureSize();

}  // namespace gw
