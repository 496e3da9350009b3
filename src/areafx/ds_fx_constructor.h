#pragma once
// The description base of every area effect: a shader effect painted onto part of the
// picture. The painted region is a greyscale mask held by the resource store under
// `maskId`; the effect's pixel shader weights its result with the mask, so unpainted pixels
// keep the source exactly.
//
// How a kind plugs in:
//   - derive from DS_FX_Constructor, or from DS_DirectionBased / DS_CentralBased /
//     DS_LineBased for a direction, a centre or a line handle;
//   - set the kind's defaults in its constructor (speed scale, effect link, maskScale);
//   - Serialize: the kind's own members, then the base's block (SerializeFxBlock, or the
//     intermediate base's Serialize...Block), which ends with the DS_ABObj_Constructor block;
//   - Clone with the copy constructor; GW_DOC_CLASS_NAME(Kind) and CurrentVersion;
//   - UpdateEffect (call the base first: it advances `speed`) for per-frame values;
//   - RenderEffect: set the kind's parameters on Effect(), then DrawPictureEffect or
//     DrawRegionEffect (or the kind's own draws through the render context);
//   - BindResources (call the base) for textures, and MakeRegionGrid + BuildRegionMesh for
//     kinds that draw their region;
//   - one line in classes/class_list.inc and GW_DEFINE_CLASS_READER(ObjectRegistry, Kind).
// The run-time object is always a DS_BrushObj; it skips RenderEffect while CanDraw() is
// false (no effect for the link, no mask, an unusable mask scale).
//
// Stream block (after the kind's and the intermediate base's blocks):
//   "DS_FX_Constructor", uint32 v (3), uint32 speed (Set), int32 readsScene, GUID string
//   maskId, string maskName, bool8 maskFlag, effect link (string, int64),
//   v >= 2: uint32 maskScale (Set), v >= 3: twelve float32 region, int32 regionFlag,
//   then the "DS_ABObj_Constructor" block.
//
// Operations appended to DS_ABObj_Constructor's, in slot order (Clone keeps the base's
// slot): 19 BindResources, 20 BuildRegionMesh, 21 MaskTexture, 22 UpdateEffect,
// 23 RenderEffect, 24 SetMask.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "backgrounds/render_geometry.h"
#include "doc/guid.h"
#include "doc/store/paint_surface.h"
#include "doc/store/ds_hlsl_effect_file.h"
#include "objects/ds_abobj_constructor.h"
#include "params/media_quad.h"
#include "params/media_speed_param.h"
#include "params/uints_sclale_to.h"
#include "platform/gfx/resources.h"

class DS_ABRender;

namespace gw {
namespace effect {
class Effect;
}
}  // namespace gw

class DS_FX_Constructor : public DS_ABObj_Constructor {
 public:
  static constexpr uint32_t kFxBlockVersion = 3;

  ~DS_FX_Constructor() override;

  // (corner 0 x, corner 0 y, corner 3 x - corner 0 x, corner 3 y - corner 0 y) of
  // `region`; answers false (an area effect never covers the whole view by itself).
  bool CollectBounds(std::vector<gw::PictureRect>& rectangles) const override;
  // A DS_BrushObj around Clone(), bound to the store's paint surface of `maskId`.
  std::shared_ptr<DS_ABObj> CreateRuntimeObject() const override;
  // A new mask identity: new GUID, no mask texture, empty name, flag true.
  void NewIdentity() override;
  bool FlagQuery() const override { return false; }

  // 19: the effect from the store (one reference kept), then SetMask(surface). Kinds
  // extend it with their textures and grids. `surface` may be null (no mask).
  virtual void BindResources(const gw::PaintSurface* surface);
  // 20: fills `regionMesh` from `region` when it has a vertex buffer: positions in picture
  // pixels, texture coordinates x / picture width, y / picture height.
  virtual void BuildRegionMesh();
  // 21
  virtual const gw::gfx::TexturePtr& MaskTexture() const { return mask_; }
  // 22: advances the speed clock with the object time `t` (seconds).
  virtual void UpdateEffect(float t);
  // 23: the kind's parameters and draws. Called only while CanDraw().
  virtual void RenderEffect(DS_ABRender& renderContext) = 0;
  // 24: the surface's current texture becomes the mask (null surface: no mask).
  virtual void SetMask(const gw::PaintSurface* surface);

  // Whether RenderEffect can produce anything: an effect, a mask and a positive, finite
  // mask scale (the divisor of "Scale").
  virtual bool CanDraw() const;
  // Drops the device references that do not survive a device reset (the mask, a render
  // target of the paint surface). The effect and the grid survive.
  virtual void ReleaseDeviceResources() { mask_.reset(); }

  // ---- Drawing helpers used by the kinds (non-virtual) ----
  // "Scale" = (x / s, 1 / s, s / x, s) with x the picture aspect and s the scaled
  // maskScale; "Mask"; "Background" = the scene texture; technique "MainFX" or "Main".
  void SetCommonParameters(DS_ABRender& renderContext);
  // Technique, two-float "Scale", "Mask", "Background", then the effect over the picture.
  // "Main" blends by the mask weight, so it is not drawn at all for an unpainted mask, and
  // with SetDrawPaintedTiles only over the painted tiles of the mask (placed on the picture
  // like the picture quad, so the camera moves them alike); "MainFX" lays the whole scene
  // down and always covers the picture.
  void DrawPictureEffect(DS_ABRender& renderContext);
  // readsScene 0: "Main" over the region grid; otherwise "MainFX" over the picture.
  void DrawRegionEffect(DS_ABRender& renderContext);
  // The technique that readsScene selects.
  const char* MainTechnique() const { return readsScene.Value() != 0 ? "MainFX" : "Main"; }

  // Sets a numeric parameter on the effect (ignored without an effect).
  void SetFloats(std::string_view name, std::initializer_list<float> values);
  void SetTexture(std::string_view name, const gw::gfx::TexturePtr& texture);
  void SetTechnique(std::string_view name);

  // Picture size as the current screen view holds it, else the render context's (W, H);
  // never zero (1 stands in for an unknown size).
  static gw::Vec2 ViewPictureSize(const DS_ABRender* renderContext);
  // Picture aspect W / H of the render context (1 when its height is 0).
  static float PictureAspect(const DS_ABRender& renderContext);

  // Draw "Main" over the painted tiles of the mask instead of the whole picture quad. The
  // frames are the same within rounding; off by default, because on the software renderer
  // a part of the picture drawn through its own geometry measured slower than the whole
  // quad (see bench/areafx). For benchmarks and tests, and for devices where it pays.
  static void SetDrawPaintedTiles(bool on);
  static bool DrawPaintedTiles();

  const std::shared_ptr<gw::effect::Effect>& Effect() const { return effect_; }
  const gw::MeshGeometry& RegionMesh() const { return regionMesh_; }
  // Where the bound mask is painted (the whole picture when unknown).
  const gw::PaintedArea& MaskArea() const { return maskArea_; }

  // ---- Members, in stream order ----
  MediaSpeedParam speed{0, 1.0f};
  MediaParamT<int> readsScene{0};
  DS_HLSLEffectFile effectFile;
  UINTSclaleTo<float> maskScale{50, 0.02f};
  MediaQuad region;
  MediaParamTB<int> regionFlag{0};
  gw::Guid maskId;
  ds_string maskName;
  bool maskFlag = true;

 protected:
  // A fresh GUID for the mask.
  DS_FX_Constructor();
  // Copies every setting and the effect reference; the copy makes its own grid.
  DS_FX_Constructor(const DS_FX_Constructor& other);

  // The common block, where the kind's layout puts it.
  void SerializeFxBlock(gw::Archive& ar);
  // Gives `regionMesh` a grid of (cells + 1)^2 vertices (position + texture, 2 triangles
  // per cell) unless it already has one of that size. No current device: no grid.
  void MakeRegionGrid(uint32_t cellsPerSide);
  // Writes the grid vertices: bilinear between the region corners for the position, and
  // `uv` for the four corners (0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right).
  void FillRegionGrid(const gw::Vec2 (&uv)[4]);

  gw::gfx::TexturePtr mask_;
  std::shared_ptr<gw::effect::Effect> effect_;
  gw::MeshGeometry regionMesh_;
  uint32_t gridCells_ = 0;

 private:
  void SerializeFxFields(gw::Archive& ar, uint32_t version);
  // The painted tiles of `maskArea_` over a picture of w × h as an indexed triangle list
  // on a shared (kTiles + 1)² vertex grid; made again when the area or the size changes.
  // False when there is no device or the buffers cannot be made.
  bool PreparePaintedMesh(uint32_t w, uint32_t h);

  gw::PaintedArea maskArea_;
  gw::MeshGeometry paintedMesh_;
  uint32_t paintedWidth_ = 0, paintedHeight_ = 0;
  bool paintedStale_ = true;
};
