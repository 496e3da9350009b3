/*
 * Keeps the slide's camera in step with the current target. PushTarget and PopTarget keep a stack
 * of target sizes and placement modes. Each change of size, mode, picture or camera motion ends in
 * ApplyCamera on the current screen view, which does nothing without a view. LoadPicture fetches
 * the picture's first frame and its size from the resource store.
 */
#include "backgrounds/ds_2d_light.h"

#include <cmath>

#include "backgrounds/current_device.h"
#include "backgrounds/target_stack.h"
#include "doc/archive.h"
#include "doc/object_io.h"
#include "doc/register_classes.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "platform/gfx/device.h"
#include "slideshow/placement.h"
#include "slideshow/screen_map.h"
#include "slideshow/screen_view.h"

GW_DEFINE_CLASS_READER(BackgroundRegistry, DS_2D_Light)

DS_2D_Light::DS_2D_Light() {
  quad_.format = gw::gfx::kVertexPT;
  quad_.primitive = gw::gfx::PrimitiveType::TriangleStrip;
  quad_.vertexCount = 4;
  quad_.primitiveCount = 2;
  controls_.Add(&DS_2D_Light::OnPictureChanged, &picture);
}

DS_2D_Light::~DS_2D_Light() {
  controls_.Clear();
  ReleaseDeviceObjects();
}

void DS_2D_Light::Serialize(gw::Archive& ar, uint32_t version) {
  // Version 1 data holds neither, so the constructor's defaults remain.
  if (version >= 2) picture.Serialize(ar, "picture");
  if (version >= 3) gw::FixedObject(ar, "camera", camera);
}

void DS_2D_Light::ApplyCamera(int mode, bool inTexture) {
  gw::ScreenView* view = gw::CurrentScreenView();
  if (view == nullptr) return;
  camera.ApplyCamera(*view, targetWidth_, targetHeight_, pictureWidth_, pictureHeight_, mode, inTexture);
}

void DS_2D_Light::PushTarget(const gw::gfx::TexturePtr& target, int mode) {
  // Each level keeps the mode it interrupted, so nested targets unwind one by one.
  gw::ScreenView* view = gw::CurrentScreenView();
  savedPositionMode_ = view != nullptr ? view->PlacementMode() : positionMode_;
  gw::PushTargetSize({targetWidth_, targetHeight_, savedPositionMode_});
  insideTexture_ = true;
  // A null target keeps the previous size.
  if (target) {
    targetWidth_ = target->Width();
    targetHeight_ = target->Height();
  }
  ApplyCamera(mode, true);
}

void DS_2D_Light::PopTarget() {
  if (gw::TargetStackDepth() == 0) {  // unbalanced: nothing to go back to
    insideTexture_ = false;
    return;
  }
  const gw::TargetSize size = gw::PopTargetSize();
  targetWidth_ = size.width;
  targetHeight_ = size.height;
  savedPositionMode_ = size.placementMode;
  // Texture mode ends only when the last level is popped: after two pushes, one pop leaves depth 1
  // and insideTexture_ still true.
  if (gw::TargetStackDepth() == 0) insideTexture_ = false;
  ApplyCamera(savedPositionMode_, insideTexture_);
}

void DS_2D_Light::UpdateFrame(float t) {
  if (gw::ScreenView* view = gw::CurrentScreenView()) camera.UpdateCamera(*view, t);
}

void DS_2D_Light::SetScreenSize(unsigned width, unsigned height) {
  // Inside a pushed target the stored size belongs to that target, so the screen size is not
  // taken.
  if (!insideTexture_) {
    targetWidth_ = width;
    targetHeight_ = height;
  }
  ApplyCamera(positionMode_, insideTexture_);
  gw::ScreenView* view = gw::CurrentScreenView();
  if (view == nullptr) return;
  const gw::gfx::Device* device = gw::CurrentDevice();
  // The screen mapping uses the back buffer's size, or the given size when no device is current.
  const unsigned backWidth = device != nullptr ? device->BackBufferWidth() : width;
  const unsigned backHeight = device != nullptr ? device->BackBufferHeight() : height;
  gw::UpdateScreenMapping(*view, backWidth, backHeight);
}

void DS_2D_Light::SetPicturePosition(int mode) {
  positionMode_ = mode;
  ApplyCamera(positionMode_, insideTexture_);
}

bool DS_2D_Light::EnableCameraMotion(bool on) {
  const bool was = camera.EnableMotion(on);
  ApplyCamera(positionMode_, insideTexture_);
  // Returns the motion state from before the call.
  return was;
}

void DS_2D_Light::OnPictureChanged() {
  LoadPicture();
  // Passing the current target size back in redoes the camera and the screen mapping for the new
  // picture size.
  SetScreenSize(targetWidth_, targetHeight_);
}

void DS_2D_Light::LoadPicture() {
  // A picture the store has nothing for leaves no texture: the frame is then the clear
  // colour with the border bars.
  quad_.texture.reset();
  if (DS_DocResManager* store = CurrentResourceStore()) {
    const DS_DocResManager::TextureSetRef set = store->GetTextureSet(picture);
    quad_.texture = set->Frame(0);
    if (quad_.texture) {
      pictureWidth_ = set->width;
      pictureHeight_ = set->height;
    }
  }
  // With no store, or no first frame, the picture size is 0 × 0.
  if (!quad_.texture) pictureWidth_ = pictureHeight_ = 0;
  FillQuadVertices();
}
