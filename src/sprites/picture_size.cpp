/*
 * Reads the current screen view's picture size, giving (0, 0) unless both sides are finite and
 * positive.
 */
#include "sprites/picture_size.h"

#include <cmath>

#include "slideshow/screen_view.h"

namespace gw {

Vec2 SpritePictureSize() {
  const ScreenView* view = CurrentScreenView();
  if (view == nullptr) return {};
  const float w = view->PictureWidth(), h = view->PictureHeight();
  if (!(std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0)) return {};
  return {w, h};
}

}  // namespace gw
