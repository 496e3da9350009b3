#pragma once
// The picture with a glass ball standing in it. The ball shows a picture (the fourth link;
// by default the built-in landscape) refracted through it, upside down as a real ball
// shows what lies behind it, tinted, with a highlight and a darker rim, over a soft shadow.
// Its own pictures: 58 the highlight and rim (colour with alpha), 59 the lens (red and
// green: where each point of the disc looks, centred on 0.5; alpha: the disc), 60 the
// shadow (black with alpha).
//
// Settings: speedFactor (scale 0.02, offset 1) of the motion; position, the ball's centre
// as an offset from the picture's centre in picture pixels; size, the diameter in percent
// of half the picture's shorter side; tintAmount (percent of tintColor over the inside);
// hideShadow; upright (non-zero: the inside is not turned over); shiftX, shiftY (the
// inside moved by that many thousandths of its size); motion (0 still, 1 the inside
// scrolls left, 2 right, 3 it sways); tintColor; glowColor (added at the rim).
//
// Motion: a process-wide phase P advances by (t - t_last) × speedFactor × 0.0625 while the
// motion is on. Scrolling shifts the inside by frac(∓0.5 P) of its width (wrapping, so
// there is no seam); swaying moves it by 0.1 × v with v = 2 |2 frac(0.5 P) - 1| - 1.
//
// Stream, version v (1 written): "DS_GlassBallLight", v; four links (shine, lens, shadow,
// inside); uint32 speedFactor (set); int32 position x, y; uint32 size, tintAmount; int32
// hideShadow, upright, shiftX, shiftY, motion; uint32 tintColor, glowColor; then the
// "DS_2D_Light" part.
#include "backgrounds/ds_2d_light.h"
#include "params/media_color.h"
#include "params/param_types.h"
#include "params/uints_sclale_to.h"

class DS_GlassBallLight : public DS_2D_Light {
 public:
  static constexpr int32_t kShinePicture = 58, kLensPicture = 59, kShadowPicture = 60, kInsidePicture = 5;
  static constexpr int32_t kBallEffect = 140;

  DS_GlassBallLight();
  ~DS_GlassBallLight() override;

  GW_DOC_CLASS_NAME(DS_GlassBallLight)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;

  void CreateDeviceObjects() override;
  void PrepareDeviceState() override;
  void DrawBackground(bool keepTarget) override;
  void UpdateFrame(float t) override;
  bool AddAnimatedArea(std::vector<gw::TargetRect>& areas) override;
  void OnPictureChanged() override;

  // The motion of the latest UpdateFrame: the inside's horizontal scroll (share of its
  // width, 0 ... 1) and the sway value v (-1 ... 1).
  float Scroll() const { return scroll_; }
  float Sway() const { return sway_; }
  // The process-wide phase and the time of its last advance (tests reset them).
  static float Phase();
  static void ResetPhase();

  DS_ImageFileLink shine{u"common_res.dll", kShinePicture};
  DS_ImageFileLink lens{u"common_res.dll", kLensPicture};
  DS_ImageFileLink shadow{u"common_res.dll", kShadowPicture};
  DS_ImageFileLink inside{u"common_res.dll", kInsidePicture};
  UINTSclaleTo<float> speedFactor{0, 0.02f, 1.0f};
  MediaParamTB<POINT> position{POINT{0, 0}};
  MediaParamT<unsigned> size{100};
  MediaParamT<unsigned> tintAmount{0};
  MediaParamT<int> hideShadow{0};
  MediaParamT<int> upright{0};
  MediaParamT<int> shiftX{0};
  MediaParamT<int> shiftY{0};
  MediaParamT<int> motion{0};
  MediaColor tintColor{0};
  MediaColor glowColor{0};

 private:
  void LayOutBall();

  std::shared_ptr<gw::effect::Effect> effect_;
  gw::gfx::TexturePtr shineTexture_, lensTexture_, shadowTexture_, insideTexture_;
  gw::MeshGeometry ballQuad_, shadowQuad_;
  float centreX_ = 0, centreY_ = 0, radius_ = 0;
  float scroll_ = 0, sway_ = 0;
};
