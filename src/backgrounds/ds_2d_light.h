#pragma once
// The plain background of a slide: one picture placed by the slide's camera and drawn as a
// textured quad, and the renderer every scene object of the slide draws through.
//
// Lifecycle: constructed with defaults -> read -> CreateDeviceObjects (when the slide's
// objects are created) -> PrepareDeviceState (every slide start, and after a device reset)
// -> per frame UpdateFrame and drawing -> ReleaseDeviceObjects on device loss. The scene
// targets exist between PrepareDeviceState and ReleaseDeviceObjects.
//
// A frame:  [BeginSceneTexture]  DrawBackground  DrawObjects  EndFrame  DrawOverlay
//
// Scene-texture chain: objects that read the scene are drawn from a texture holding
// everything drawn before them. With n readers the frame starts in scene target A; each
// reader but the last switches to the other target (NextSceneTexture) and reads the one
// just finished; the last reader ends the chain (EndSceneTexture) and draws to the screen.
// While drawing into a scene target the view is in texture mode: the picture fills the
// target, no camera, so the scene texture lines up with the picture texture.
//
// Needs the current device, screen view and resource store (set by the player).
#include <array>
#include <memory>

#include "backgrounds/ds_abrender.h"
#include "doc/store/ds_image_file_link.h"
#include "params/media_control_list.h"
#include "slideshow/dsm_camera.h"

namespace gw {
class ScreenView;
namespace gfx {
class Device;
}
}  // namespace gw

class DS_2D_Light : public DS_ABRender {
 public:
  // The colour the target is cleared to before the picture, and the colour of fresh scene
  // targets. Black: where a camera path looks past the picture's edge the clear colour
  // shows, and it should look like the border rather than like a fault.
  static constexpr uint32_t kBackgroundClear = 0xFF000000u;
  static constexpr uint32_t kSceneClear = 0xFF000000u;

  DS_2D_Light();
  DS_2D_Light(const DS_2D_Light&) = delete;
  DS_2D_Light& operator=(const DS_2D_Light&) = delete;
  ~DS_2D_Light() override;

  GW_DOC_CLASS_NAME(DS_2D_Light)
  uint32_t CurrentVersion() const override { return 3; }
  // Version 2 on: the picture link; version 3 on: the camera as a tagged object.
  void Serialize(gw::Archive& ar, uint32_t version) override;

  void PushTarget(const gw::gfx::TexturePtr& target, int mode) override;
  void PopTarget() override;

  void DrawIndexedWithEffect(const gw::MeshGeometry& geometry, gw::effect::Effect* effect) override;
  void DrawWithEffect(const gw::MeshGeometry& geometry, gw::effect::Effect* effect) override;
  void DrawQuadRange(const gw::QuadListGeometry& geometry, gw::effect::Effect* effect, uint32_t first,
                     uint32_t count) override;
  void DrawMeshWithEffect(const gw::MeshGeometry& geometry, gw::effect::Effect* effect) override;
  void DrawNodeMeshes(const gw::NodeMeshGeometry& geometry) override;
  void DrawParticles(const gw::ParticleGeometry& system) override;
  void DrawTwoSidedMeshes(const gw::NodeMeshGeometry& geometry) override;
  void DrawFactorAlpha(gw::PreparedGeometry& geometry, float arg) override;

  gw::gfx::TexturePtr SceneTexture() const override { return sceneTexture_; }
  const gw::MeshGeometry& BackgroundQuad() const override { return quad_; }
  uint32_t PictureWidth() const override { return pictureWidth_; }
  uint32_t PictureHeight() const override { return pictureHeight_; }

  void CreateDeviceObjects() override;
  void PrepareDeviceState() override;
  void ReleaseDeviceObjects() override;

  void EndFrame(bool keepTarget) override;
  void DrawBackground(bool keepTarget) override;
  void UpdateFrame(float t) override;
  void SetScreenSize(unsigned width, unsigned height) override;
  void SetPicturePosition(int mode) override;

  bool CameraMotionEnabled() const override { return camera.motionSwitch.Value() == 1; }
  void DrawOverlay(const gw::OverlayQuad& quad) override;
  void DrawTextured(const gw::TexturedQuad& quad) override;
  void DrawObjects(std::span<gw::SceneDrawable* const> objects, int readers) override;
  bool AddAnimatedArea(std::vector<gw::TargetRect>&) override { return false; }

  void BeginSceneTexture() override;
  gw::gfx::TexturePtr NextSceneTexture() override;
  gw::gfx::TexturePtr EndSceneTexture(bool clear) override;

  bool EnableCameraMotion(bool on) override;
  bool NeedsSceneTexture() const override { return false; }
  void OnPictureChanged() override;

  // ---- settings ----
  DS_ImageFileLink picture{u"common_res.dll", 5};
  DSM_Camera camera;

  // ---- state, for the frame loop and tests ----
  int PicturePositionMode() const { return positionMode_; }
  unsigned TargetWidth() const { return targetWidth_; }
  unsigned TargetHeight() const { return targetHeight_; }
  bool InsideTexture() const { return insideTexture_; }
  const gw::gfx::TexturePtr& PictureTexture() const { return quad_.texture; }
  // Scene target 0 or 1 (null outside PrepareDeviceState ... ReleaseDeviceObjects).
  const gw::gfx::TexturePtr& SceneTarget(int i) const { return sceneTargets_[i & 1]; }
  const gw::gfx::TexturePtr& CurrentSceneTarget() const { return currentTarget_; }
  bool InSceneTexture() const { return inSceneTexture_; }

 protected:
  // Asks the store for the picture and lays the quad over it in picture texels.
  void LoadPicture();
  // Sets the camera up on the current view for the stored target size.
  void ApplyCamera(int mode, bool inTexture);
  // View and projection of the current view, and world = the object's world through the
  // camera; false when there is no current device or view.
  bool SetViewTransforms(const gw::Matrix& objectWorld);
  // Runs the passes of `effect` around `draw`; without an effect runs `draw` once.
  template <class Draw>
  void WithEffect(gw::effect::Effect* effect, Draw&& draw);
  void FillQuadVertices();
  // The two scene targets at the back-buffer size (none for a zero-sized back buffer).
  void CreateSceneTargets();

  gw::MeshGeometry quad_;  // the picture quad: 4 vertices, strip
  uint32_t pictureWidth_ = 0, pictureHeight_ = 0;
  gw::gfx::TexturePtr sceneTexture_;
  int positionMode_ = 1;
  int savedPositionMode_ = 1;  // the mode a pushed target interrupted
  int chainSavedMode_ = 1;     // the mode the scene-texture chain interrupted; kept apart so
                               // that objects pushing targets inside the chain do not lose it
  std::array<gw::gfx::TexturePtr, 2> sceneTargets_;
  int targetIndex_ = 0;
  gw::gfx::TexturePtr currentTarget_;
  gw::gfx::TexturePtr savedScreenTarget_;
  bool inSceneTexture_ = false;
  unsigned targetWidth_ = 0, targetHeight_ = 0;
  bool insideTexture_ = false;

 private:
  // Declared after the parameters it watches, so it goes first.
  MediaControlList<DS_2D_Light> controls_{this};
};
