#pragma once
// The picture under a water surface on which drops fall: a simulated grid of heights
// (WaterSurface) over the whole picture, drawn as a mesh whose texture coordinates are
// bent by the surface's slopes (refraction) and whose vertex colours carry the light
// (Modulate2x: grey 128 leaves the picture as it is, brighter adds a glint, darker shades
// a trough). Calm water shows the plain picture.
//
// Settings (the stream keeps the integer and the unsigned ones, the light vector is fixed):
//   highlights      int, 0: refraction only, otherwise also glints and shading
//   dropInterval    hundredths of a second between drops (0: no drops)
//   dropStrength    percent of a full drop (the surface's drop strength ÷ 100)
//   damping         per mille of velocity kept each step (clamped to 900 ... 999)
//   detail          percent of 128 grid columns (the surface's factor d)
//   shine           0 ... 255, strength of the glints
//   depthShade      percent by which a trough darkens the picture
//   updateInterval  seconds per surface update (scale 1/60: 1 = one update per 1/60 s)
//   refraction      how far slopes bend the picture (scale 0.01)
//   shininess       exponent of the glints (scale 0.8)
//
// Stream, version v (2 written): "DS_WaterRingLight", v; v > 1: uint32 × 6 (loaded), then
// updateInterval, refraction, shininess (set); every version: int32 highlights; then the
// "DS_2D_Light" part.
#include "backgrounds/ds_2d_light.h"
#include "backgrounds/variants/water_surface.h"
#include "params/uints_sclale_to.h"

class DS_WaterRingLight : public DS_2D_Light {
 public:
  // At most this many surface updates and drops catch up in one frame, so a stalled frame
  // never costs a burst of work.
  static constexpr int kMaxUpdatesPerFrame = 4;
  static constexpr int kMaxDropsPerFrame = 8;

  // The light: a direction across the picture (x, y; the upward part is 1) and factors:
  // [0] the surface's row factor c, [1] its step gain, [2] and [3] unused.
  struct LightVector {
    float x = 0.5f, y = -1.0f;
    float factors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  };

  DS_WaterRingLight();
  ~DS_WaterRingLight() override;

  GW_DOC_CLASS_NAME(DS_WaterRingLight)
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;

  void CreateDeviceObjects() override;
  void PrepareDeviceState() override;
  void DrawBackground(bool keepTarget) override;
  void UpdateFrame(float t) override;
  void SetScreenSize(unsigned width, unsigned height) override;
  bool AddAnimatedArea(std::vector<gw::TargetRect>& areas) override;
  // A new picture has a new size: the surface is made again for it.
  void OnPictureChanged() override;

  const gw::WaterSurface& Surface() const { return surface_; }
  gw::WaterSurface& Surface() { return surface_; }
  // Rewrites the mesh from the surface (done after every update).
  void WriteMesh();
  // Makes the surface, mesh and buffers fit the picture size again.
  void RebuildSurface();

  MediaParamT<int> highlights{1};
  MediaParamT<unsigned> dropInterval{40};
  MediaParamT<unsigned> dropStrength{50};
  MediaParamT<unsigned> damping{990};
  MediaParamT<unsigned> detail{100};
  MediaParamT<unsigned> shine{60};
  MediaParamT<unsigned> depthShade{30};
  UINTSclaleTo<float> updateInterval{1, 1.0f / 60.0f};
  UINTSclaleTo<float> refraction{100, 0.01f};
  UINTSclaleTo<float> shininess{40, 0.8f};
  LightVector light;

 private:
  void ApplySurfaceSettings();

  gw::WaterSurface surface_;
  gw::gfx::VertexBufferPtr vertices_;
  gw::gfx::IndexBufferPtr indices_;
  uint32_t meshColumns_ = 0, meshRows_ = 0;
  float lastTime_ = 0;
  bool clockStarted_ = false;
  float updateClock_ = 0, dropClock_ = 0;
};
