// The scene-texture chain: drawing the objects of a slide, last to first, with the objects
// that read the scene getting everything drawn before them as a texture.
#include "backgrounds/current_device.h"
#include "base/stop_request.h"
#include "backgrounds/ds_2d_light.h"
#include "objects/scene_drawable.h"
#include "platform/gfx/device.h"
#include "slideshow/placement.h"
#include "slideshow/screen_view.h"

using namespace gw::gfx;

void DS_2D_Light::BeginSceneTexture() {
  Device* device = gw::CurrentDevice();
  if (device == nullptr || !currentTarget_ || inSceneTexture_) return;
  gw::ScreenView* view = gw::CurrentScreenView();
  chainSavedMode_ = view != nullptr ? view->PlacementMode() : positionMode_;
  savedScreenTarget_ = device->RenderTarget();
  if (!device->SetRenderTarget(currentTarget_)) return;
  inSceneTexture_ = true;
  ApplyCamera(gw::kPlaceTexture, true);
}

TexturePtr DS_2D_Light::NextSceneTexture() {
  Device* device = gw::CurrentDevice();
  if (device == nullptr || !inSceneTexture_) return currentTarget_;
  targetIndex_ = (targetIndex_ + 1) % 2;
  currentTarget_ = sceneTargets_[targetIndex_];
  device->SetRenderTarget(currentTarget_);
  device->Clear(kClearTarget | kClearDepth, kSceneClear, 1.0f);
  return sceneTargets_[(targetIndex_ + 1) % 2];
}

TexturePtr DS_2D_Light::EndSceneTexture(bool clear) {
  Device* device = gw::CurrentDevice();
  if (device == nullptr || !inSceneTexture_) return currentTarget_;
  inSceneTexture_ = false;
  ApplyCamera(chainSavedMode_, insideTexture_);
  device->SetRenderTarget(savedScreenTarget_);
  savedScreenTarget_.reset();
  if (clear) device->Clear(kClearTarget | kClearDepth, kSceneClear, 1.0f);
  return currentTarget_;
}

void DS_2D_Light::DrawObjects(std::span<gw::SceneDrawable* const> objects, int readers) {
  gw::ScreenView* view = gw::CurrentScreenView();
  sceneTexture_ = quad_.texture;
  for (size_t i = objects.size(); i-- > 0;) {
    gw::SceneDrawable* object = objects[i];
    if (object == nullptr) continue;
    // A frame that takes long gives up here when the saver is to end meanwhile.
    if (gw::CheckStop()) break;
    if (object->NeedsSceneTexture()) {
      --readers;
      // Outside a chain (no scene targets, or fewer readers announced than met) the scene
      // is on the screen and the object reads the picture.
      TexturePtr scene;
      if (inSceneTexture_) scene = readers > 0 ? NextSceneTexture() : EndSceneTexture(false);
      sceneTexture_ = scene ? scene : quad_.texture;
    }
    if (object->IsVisible()) {
      if (view != nullptr) view->SetDepthOffsetForDepth(object->Depth());
      object->Render(*this);
    }
  }
  sceneTexture_ = quad_.texture;
  // More readers announced than met: the frame must still reach the screen.
  if (inSceneTexture_) EndSceneTexture(false);
  if (view != nullptr) view->ResetDepthOffset();
}
