#pragma once
// The process-wide screen mapping: how back-buffer pixels relate to the view being drawn
// and to the picture. Recomputed whenever the screen size changes (the background's
// SetScreenSize) and installed as the parameters' screen mapping, so a rectangle test on a
// pointer position compares picture coordinates.
#include "params/screen_mapping.h"
#include "slideshow/placement.h"

namespace gw {

class ScreenView;

class ScreenMap final : public ScreenMapping {
 public:
  // Back-buffer pixels per target pixel (1 unless a smaller target is pushed).
  float ratioX = 1, ratioY = 1;
  // The rectangle the picture occupies, in back-buffer pixels.
  PlacedRect pictureRect;
  float pictureWidth = 0, pictureHeight = 0;
  // The back buffer, pixels.
  unsigned screenWidth = 0, screenHeight = 0;

  // A back-buffer pixel to picture units, through the ratio and the view's placement and
  // camera as they are at the time of the call.
  Vec2 TargetToPicture(Vec2 backBufferPixel) const override;

 private:
  friend void UpdateScreenMapping(const ScreenView&, unsigned, unsigned);
  friend void ForgetViewInScreenMapping(const ScreenView*);
  const ScreenView* view_ = nullptr;
};

// Recomputes the process-wide mapping from `view` and the back-buffer size and installs
// it (gw::SetScreenMapping). The view must stay alive while installed; a view that is
// destroyed removes itself.
void UpdateScreenMapping(const ScreenView& view, unsigned backBufferWidth,
                         unsigned backBufferHeight);
// The process-wide mapping (identity ratios and an empty picture until the first update).
const ScreenMap& ProcessScreenMap();
// Called by a view's destructor.
void ForgetViewInScreenMapping(const ScreenView* view);

}  // namespace gw
