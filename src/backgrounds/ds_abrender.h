#pragma once
// The renderer of a slide: the operations through which scene objects draw themselves and
// read the scene drawn before them. Every background is one (DS_2D_Light and its variants).
// Operations are listed in slot order; variants replace some of them.
//
//   0 destructor            1 Write (DS_IOF_Item)
#include <cstdint>
#include <span>
#include <vector>

#include "backgrounds/render_geometry.h"
#include "base/rect.h"
#include "doc/ds_iof_item.h"
#include "platform/gfx/resources.h"

namespace gw {
class SceneDrawable;
namespace effect {
class Effect;
}
}  // namespace gw

class DS_ABRender : public DS_IOF_Item {
 public:
  ~DS_ABRender() override = default;  // 0

  // 2, 3: draw into a target of another size with placement `mode` (3: texture mode), and
  // back. Pairs nest; the sizes are kept on a process-wide stack.
  virtual void PushTarget(const gw::gfx::TexturePtr& target, int mode) = 0;
  virtual void PopTarget() = 0;

  // 4 .. 11: drawing of scene geometry, through the current view.
  virtual void DrawIndexedWithEffect(const gw::MeshGeometry& geometry, gw::effect::Effect* effect) = 0;
  virtual void DrawWithEffect(const gw::MeshGeometry& geometry, gw::effect::Effect* effect) = 0;
  // Quads first ... first + count - 1; without an effect blended with texture × diffuse.
  virtual void DrawQuadRange(const gw::QuadListGeometry& geometry, gw::effect::Effect* effect,
                             uint32_t first, uint32_t count) = 0;
  virtual void DrawMeshWithEffect(const gw::MeshGeometry& geometry, gw::effect::Effect* effect) = 0;
  virtual void DrawNodeMeshes(const gw::NodeMeshGeometry& geometry) = 0;
  virtual void DrawParticles(const gw::ParticleGeometry& system) = 0;
  virtual void DrawTwoSidedMeshes(const gw::NodeMeshGeometry& geometry) = 0;
  virtual void DrawFactorAlpha(gw::PreparedGeometry& geometry, float arg) = 0;

  // 12 .. 15
  // What objects reading the scene sample: the picture, or everything drawn so far.
  virtual gw::gfx::TexturePtr SceneTexture() const = 0;
  virtual const gw::MeshGeometry& BackgroundQuad() const = 0;
  virtual uint32_t PictureWidth() const = 0;
  virtual uint32_t PictureHeight() const = 0;

  // 16 .. 18: device objects; see the lifecycle in ds_2d_light.h.
  virtual void CreateDeviceObjects() = 0;
  virtual void PrepareDeviceState() = 0;
  virtual void ReleaseDeviceObjects() = 0;

  // 19 .. 23: the frame.
  virtual void EndFrame(bool keepTarget) = 0;
  virtual void DrawBackground(bool keepTarget) = 0;
  virtual void UpdateFrame(float t) = 0;
  virtual void SetScreenSize(unsigned width, unsigned height) = 0;
  virtual void SetPicturePosition(int mode) = 0;

  // 24 .. 27: queries scene objects make; no background answers anything but these.
  virtual int32_t Query3(int32_t, int32_t, int32_t) { return 0; }
  virtual int32_t Query1(int32_t) { return 0; }
  virtual bool QueryOff() { return false; }
  virtual bool QueryOn() { return true; }

  // 28 .. 31
  virtual bool CameraMotionEnabled() const = 0;
  virtual void DrawOverlay(const gw::OverlayQuad& quad) = 0;
  virtual void DrawTextured(const gw::TexturedQuad& quad) = 0;
  // Draws `objects` from the last to the first; `readers` of them sample the scene.
  virtual void DrawObjects(std::span<gw::SceneDrawable* const> objects, int readers) = 0;

  // 32: appends the parts of the view that change every frame; true when there are any.
  virtual bool AddAnimatedArea(std::vector<gw::TargetRect>& areas) = 0;

  // 33 .. 35: the scene-texture chain (must pair within one frame).
  virtual void BeginSceneTexture() = 0;
  virtual gw::gfx::TexturePtr NextSceneTexture() = 0;
  virtual gw::gfx::TexturePtr EndSceneTexture(bool clear) = 0;

  // 36 .. 38
  virtual bool EnableCameraMotion(bool on) = 0;
  // Whether the background itself samples the scene (variants that distort the frame).
  virtual bool NeedsSceneTexture() const = 0;
  virtual void OnPictureChanged() = 0;

 protected:
  DS_ABRender() = default;
};
