/*
 * Holds the centre handle shared by central area effects. The handle starts at the middle of the
 * current view's picture. It is read in its own versioned block ahead of the common effect block,
 * and it reaches the shader as a fraction of the picture size.
 */
#include "areafx/ds_central_based.h"

#include "doc/archive.h"
#include "objects/base_block.h"
#include "params/param_archive.h"
#include "slideshow/screen_view.h"

DS_CentralBased::DS_CentralBased() {
  if (const gw::ScreenView* view = gw::CurrentScreenView()) {
    center.Load({view->PictureWidth() / 2, view->PictureHeight() / 2, 0});
  }
}

DS_CentralBased::DS_CentralBased(const DS_CentralBased& other) : DS_FX_Constructor(other), center(other.center) {}

DS_CentralBased::~DS_CentralBased() = default;

void DS_CentralBased::SetCenterParameter(DS_ABRender& renderContext) {
  SetCommonParameters(renderContext);
  const gw::Vec2 size = ViewPictureSize(&renderContext);
  // Example: centre (320, 240) on a 640 x 480 picture gives (0.5, 0.5).
  SetFloats("Center", {center.Value().x / size.x, center.Value().y / size.y});
}

void DS_CentralBased::SerializeCentralBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "central", u"DS_CentralBased", kCentralBlockVersion, [this, &ar](uint32_t) {
    gw::ArchiveLoad(ar, "center", center);
    SerializeFxBlock(ar);
  });
}
