#pragma once
// A picture with fire over its lower part and the air above the fire shimmering: the plain
// background, then a band of fire drawn by an embedded fire area effect (technique
// "AsEffect", no mask), and at the end of the frame the whole scene redrawn through a
// scrolling bump map (effect 63, technique "BumpmapDistortLow2").
//
//   y0 = y1 - 0.65 h   +-----------------------+  fire quad: v 0.95 at the top edge,
//                      |   fire (AsEffect)     |             1.0 at the bottom
//   y1 = (1 + 0.005 × fire offset) × h --------+
//
// With heat haze on, the frame is drawn into a scene target first (NeedsSceneTexture) and
// EndFrame draws the haze quad from it to the screen.
//
// Stream, version v (2 written): "DS_FlameLight", v; int32 showFire, int32 showHeatHaze,
// uint32 fireOffset (loaded); v < 2: uint32 the fire's speed (set); bump link, effect
// link; uint32 hazeSpeed, hazeStrength, hazeBump (set); v >= 2: the fire as a tagged
// "DS_FireFX"; v < 2: two links read and dropped; then the "DS_2D_Light" part.
#include "areafx/ds_fire_fx.h"
#include "backgrounds/ds_2d_light.h"
#include "doc/store/ds_hlsl_effect_file.h"
#include "params/media_speed_param.h"

class DS_FlameLight : public DS_2D_Light {
 public:
  static constexpr int32_t kFlamePicture = 7, kFireNoise = 8;
  static constexpr int32_t kBumpPicture = 62, kHeatEffect = 63;
  // The fire band: its height as a part of the picture's, and how far one step of the fire
  // offset moves it down.
  static constexpr float kBandHeight = 0.65f, kOffsetStep = 0.005f;
  // Texture coordinate v along the fire quad's top and bottom edges.
  static constexpr float kFireTopV = 0.95f, kFireBottomV = 1.0f;

  DS_FlameLight();
  ~DS_FlameLight() override;

  GW_DOC_CLASS_NAME(DS_FlameLight)
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;

  void CreateDeviceObjects() override;
  void PrepareDeviceState() override;
  void EndFrame(bool keepTarget) override;
  void DrawBackground(bool keepTarget) override;
  void UpdateFrame(float t) override;
  bool AddAnimatedArea(std::vector<gw::TargetRect>& areas) override;
  bool NeedsSceneTexture() const override { return showHeatHaze.Value() == 1; }
  void OnPictureChanged() override;

  // The haze effect's values of the latest UpdateFrame: "stenght", "Offset", "bump_scale".
  struct HazeParameters {
    float strength = 0;
    float offset[2] = {0, 0};
    float bumpScale[2] = {0, 0};
  };
  const HazeParameters& Haze() const { return haze_; }
  const gw::MeshGeometry& FireQuad() const { return fireQuad_; }
  const gw::MeshGeometry& HazeQuad() const { return hazeQuad_; }
  const std::shared_ptr<gw::effect::Effect>& HazeEffect() const { return hazeEffect_; }

  // ---- settings, in stream order ----
  MediaParamT<int> showFire{1};
  MediaParamT<int> showHeatHaze{1};
  MediaParamT<unsigned> fireOffset{0};
  DS_ImageFileLink hazeBump{u"common_res.dll", kBumpPicture};
  DS_HLSLEffectFile hazeEffectFile{u"common_res.dll", kHeatEffect};
  MediaSpeedParam hazeSpeed{50, 0.001f};
  UINTSclaleTo<float> hazeStrength{25, 0.001f};
  UINTSclaleTo<float> hazeBumpScale{88, -0.009f, 1.0f};
  DS_FireFX fire;

 private:
  void ComputeHaze();

  gw::MeshGeometry fireQuad_;
  gw::MeshGeometry hazeQuad_;
  std::shared_ptr<gw::effect::Effect> hazeEffect_;
  gw::gfx::TexturePtr bumpTexture_;
  float hazeAspect_ = 1.0f;  // height ÷ width of the haze quad
  HazeParameters haze_;
};
