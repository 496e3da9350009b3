#pragma once
// A lake across the lower part of the picture that mirrors what is above it. The lake mesh
// shows the picture flipped about the water line, its lookup pushed by a ripple map through
// a slowly turning 2 × 2 bump matrix (0.04 × rotation by a = 4.5 × the speed clock's
// position); two quads in the lake colour tint it, deeper towards the shore.
//
//   0 ........................ picture
//   waterLine = (1 - lakeHeight) × h  -- mirror axis
//   h ........................ shore (ripples largest, tint strongest)
//
// Settings (scaled values): speed 1.0 per second; reflection 1.0 (brightness of the mirror
// image); lakeHeight 0.375 (share of the picture height the lake covers); rippleSize 0.07
// (width of one ripple tile at the water line, share of the picture width); tintNear 0.248
// and tintFar 0.25 (tint opacity at the shore and at the water line). showLake 0 draws the
// plain picture. storedValue1, storedValue2, the name and the switch are kept and written.
// The ripple map is the GUID image `rippleMap` of the show; without one the built-in
// water bump map (picture 89) serves.
//
// Stream, version v (2 written): "FakeLake2D", v; v > 1: uint32 × 6 (set: speed,
// reflection, lakeHeight, rippleSize, tintNear, tintFar), uint32 storedValue1,
// storedValue2 (loaded), int32 showLake, int32 colour (loaded); every version: GUID string
// rippleMap, string name, uint8 switch; then the "DS_2D_Light" part.
#include "backgrounds/ds_2d_light.h"
#include "base/ds_string.h"
#include "doc/guid.h"
#include "params/media_color.h"
#include "params/media_speed_param.h"

class FakeLake2D : public DS_2D_Light {
 public:
  static constexpr int32_t kLakeEffect = 141;
  static constexpr int32_t kFallbackRipples = 89;
  static constexpr uint32_t kMeshRows = 24;  // rows of the lake mesh, for the perspective

  FakeLake2D();
  ~FakeLake2D() override;

  GW_DOC_CLASS_NAME(FakeLake2D)
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;

  void CreateDeviceObjects() override;
  void PrepareDeviceState() override;
  void DrawBackground(bool keepTarget) override;
  void UpdateFrame(float t) override;
  bool AddAnimatedArea(std::vector<gw::TargetRect>& areas) override;
  void OnPictureChanged() override;

  // The bump matrix of the latest UpdateFrame: m00, m01, m10, m11.
  const float* BumpMatrix() const { return bump_; }
  // The water line in picture units (0 without a picture).
  float WaterLine() const { return waterLine_; }

  MediaSpeedParam speed{50, 0.02f};
  UINTSclaleTo<float> reflection{100, 0.01f};
  UINTSclaleTo<float> lakeHeight{25, -0.005f, 0.5f};
  UINTSclaleTo<float> rippleSize{7, 0.01f};
  UINTSclaleTo<float> tintNear{31, 0.008f};
  UINTSclaleTo<float> tintFar{25, 0.01f};
  MediaParamT<unsigned> storedValue1{0};
  MediaParamT<unsigned> storedValue2{0};
  MediaParamT<int> showLake{1};
  MediaColor color{0x00408000u};
  gw::Guid rippleMap;
  ds_string name;
  uint8_t lakeSwitch = 0;

 private:
  void BuildLakeMesh();
  void DrawTint();

  std::shared_ptr<gw::effect::Effect> effect_;
  gw::gfx::TexturePtr ripples_;
  gw::MeshGeometry lake_;
  float waterLine_ = 0;
  float bump_[4] = {0.04f, 0, 0, 0.04f};
};
