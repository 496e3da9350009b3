#include "slideshow/placement.h"

namespace gw {

PlacedRect PlacePicture(int mode, float W, float H, float sw, float sh) {
  if (mode != kPlaceFit && mode != kPlaceFill) return {0, 0, W, H};
  // H / W < sh / sw (target wider than the picture), without dividing by a zero target.
  const bool targetWider = H * sw < sh * W;
  const bool fullHeight = (mode == kPlaceFit) == targetWider;
  if (fullHeight) {
    const float width = H * sw / sh;
    const float left = (W - width) / 2;
    return {left, 0, left + width, H};
  }
  const float height = W * sh / sw;
  const float top = (H - height) / 2;
  return {0, top, W, top + height};
}

}  // namespace gw
