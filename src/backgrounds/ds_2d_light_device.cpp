// Device objects of the plain background: the picture quad, the fixed render state and the
// two scene targets, and what happens to them around a device loss.
#include <cmath>
#include <cstring>

#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "platform/gfx/device.h"
#include "slideshow/screen_view.h"

using namespace gw::gfx;

// Writes the picture quad in picture pixels as a triangle strip, with texture coordinates running
// 0 to 1 across it. For example, a 640x480 picture gives corners (0,480), (0,0), (640,480) and
// (640,0). Nothing is written before the vertex buffer exists, and if Lock fails the buffer keeps
// its old contents.
void DS_2D_Light::FillQuadVertices() {
  if (!quad_.vertices) return;
  const float w = static_cast<float>(pictureWidth_), h = static_cast<float>(pictureHeight_);
  const VertexPT v[4] = {{0, h, 0, 0, 1}, {0, 0, 0, 0, 0}, {w, h, 0, 1, 1}, {w, 0, 0, 1, 0}};
  if (void* p = quad_.vertices->Lock(0, sizeof v)) {
    std::memcpy(p, v, sizeof v);
    quad_.vertices->Unlock();
  }
}

void DS_2D_Light::CreateDeviceObjects() {
  Device* device = gw::CurrentDevice();
  if (device == nullptr) return;
  quad_.vertices = device->CreateVertexBuffer(4 * sizeof(VertexPT), BufferUsage::Static);
  LoadPicture();
  // The camera view is 80% of the picture, truncated: a 1000x750 picture gives 800x600.
  camera.viewWidth.Set(static_cast<unsigned>(std::trunc(0.8 * pictureWidth_)), nullptr);
  camera.viewHeight.Set(static_cast<unsigned>(std::trunc(0.8 * pictureHeight_)), nullptr);
  gw::ScreenView* view = gw::CurrentScreenView();
  DS_DocResManager* store = CurrentResourceStore();
  if (view != nullptr && store != nullptr) {
    const ResourceKey border{camera.borderPicture.name, camera.borderPicture.number};
    // The border bars use the first frame of the border picture's texture set.
    view->SetBorderTexture(store->GetTextureSet(border)->Frame(0));
  }
}

void DS_2D_Light::PrepareDeviceState() {
  Device* device = gw::CurrentDevice();
  if (device == nullptr) return;
  device->SetDepth({false, false, CompareFunc::LessEqual});
  device->SetSampler(0, SamplerState::LinearMirror());
  TextureStageState stage0 = TextureStageState::Default(0);
  stage0.texCoordIndex = 0;
  stage0.colorOp = TextureOp::SelectArg1;
  stage0.colorArg1 = TextureArg::Texture;
  stage0.colorArg2 = TextureArg::Diffuse;
  device->SetTextureStage(0, stage0);
  TextureStageState stage1 = TextureStageState::Default(1);
  stage1.texCoordIndex = 1;
  stage1.colorOp = TextureOp::Disable;
  device->SetTextureStage(1, stage1);
  device->SetBlend({false, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha});

  // The store's device objects are restored first; after that, the scene targets are recreated at
  // the current back-buffer size.
  if (DS_DocResManager* store = CurrentResourceStore()) store->OnDeviceReset();
  CreateSceneTargets();
}

void DS_2D_Light::CreateSceneTargets() {
  Device* device = gw::CurrentDevice();
  // A zero-sized back buffer (a minimised window) gets no scene targets; the chain then
  // hands objects the picture instead.
  sceneTargets_ = {};
  // Any chain state that refers to targets of an earlier device or size is dropped before new
  // targets are made.
  currentTarget_.reset();
  targetIndex_ = 0;
  if (device == nullptr) return;
  const uint32_t w = device->BackBufferWidth(), h = device->BackBufferHeight();
  if (w == 0 || h == 0) return;
  // Every scene target has the back buffer's size, and the chain starts on the first one.
  for (auto& target : sceneTargets_) target = device->CreateRenderTarget(w, h, nullptr);
  currentTarget_ = sceneTargets_[0];
}

// Drops every reference to the scene targets and to the saved screen target, and closes the chain
// so that a later BeginSceneTexture starts fresh. The picture quad's buffer and texture are not
// touched here.
void DS_2D_Light::ReleaseDeviceObjects() {
  currentTarget_.reset();
  sceneTargets_ = {};
  sceneTexture_.reset();
  savedScreenTarget_.reset();
  inSceneTexture_ = false;
}
