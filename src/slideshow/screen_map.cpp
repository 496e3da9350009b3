/*
 * Keeps one process-wide ScreenMap, refreshed from a view and the back-buffer size and installed
 * through SetScreenMapping. The map keeps a raw pointer to the view, which the view's destructor
 * clears through ForgetViewInScreenMapping. A point is converted by dividing by the ratios and
 * then, when a view is set, asking that view for its inverse.
 */
#include "slideshow/screen_map.h"

#include "slideshow/screen_view.h"

namespace gw {

namespace {

ScreenMap g_map;

float Ratio(unsigned backBuffer, unsigned target) {
  // A zero size on either side keeps the ratio at 1 instead of dividing by zero.
  if (backBuffer == 0 || target == 0) return 1.0f;
  return static_cast<float>(backBuffer) / static_cast<float>(target);
}

}  // namespace

Vec2 ScreenMap::TargetToPicture(Vec2 p) const {
  const Vec2 target{p.x / ratioX, p.y / ratioY};
  return view_ != nullptr ? view_->TargetToPicture(target) : target;
}

void UpdateScreenMapping(const ScreenView& view, unsigned backBufferWidth,
                         unsigned backBufferHeight) {
  g_map.ratioX = Ratio(backBufferWidth, view.TargetWidth());
  g_map.ratioY = Ratio(backBufferHeight, view.TargetHeight());
  const PlacedRect& placed = view.Placed();
  g_map.pictureRect = {placed.left * g_map.ratioX, placed.top * g_map.ratioY,
                       placed.right * g_map.ratioX, placed.bottom * g_map.ratioY};
  g_map.pictureWidth = view.PictureWidth();
  g_map.pictureHeight = view.PictureHeight();
  g_map.screenWidth = backBufferWidth;
  g_map.screenHeight = backBufferHeight;
  g_map.view_ = &view;
  SetScreenMapping(&g_map);
}

const ScreenMap& ProcessScreenMap() { return g_map; }

void ForgetViewInScreenMapping(const ScreenView* view) {
  if (g_map.view_ == view) g_map.view_ = nullptr;
}

}  // namespace gw
