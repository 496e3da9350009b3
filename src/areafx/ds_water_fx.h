#pragma once
// Water: the picture refracted through a moving bump map, with travelling ripples along the
// flow direction, glints of light and optional shadows. The timeline intensity is not used.
//
// Block (version 1, not examined): "DS_WaterFX", uint32 version, uint32 refraction,
// bumpScale, secondWave, firstWave (Set), uint32 flowAngle (loaded), uint32 shadows,
// lightHeight (Set), uint32 waterColor (loaded), bumpMap link, then the DS_FX_Constructor
// block.
#include <array>

#include "areafx/ds_fx_constructor.h"
#include "doc/store/ds_image_file_link.h"
#include "params/media_color.h"
#include "params/media_control_list.h"

class DS_WaterFX final : public DS_FX_Constructor {
 public:
  DS_WaterFX();
  DS_WaterFX(const DS_WaterFX& other);
  ~DS_WaterFX() override;

  GW_DOC_CLASS_NAME(DS_WaterFX)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The bump map's current frame, then the base.
  void BindResources(const gw::PaintSurface* surface) override;
  // The speed, then the rotating bump transform: phi = 4.5 x position, s = bumpScale.
  void UpdateEffect(float t) override;
  void RenderEffect(DS_ABRender& renderContext) override;

  // The refraction line parameters for a = refraction: "P1" = (a - 1, -1, a - 1),
  // "P2" = (1, L, 1) with k = 2 / a - 1 and L = (sqrt k + k) / (k - 1). L is 1 (no
  // refraction) where that has no finite value (a = 0, a >= 1).
  static std::array<float, 3> P1(float a);
  static std::array<float, 3> P2(float a);

  const gw::Vec4& Flow() const { return flow_; }
  const std::array<float, 4>& BumpTransform() const { return bumpTransform_; }
  const gw::gfx::TexturePtr& BumpTexture() const { return bumpTexture_; }

  UINTSclaleTo<float> refraction{20, 0.0001f};
  UINTSclaleTo<float> bumpScale{20, 0.001f};
  UINTSclaleTo<float> secondWave{20, 0.00025f};
  UINTSclaleTo<float> firstWave{20, 0.0005f, 0.001f};
  MediaParamT<unsigned> flowAngle{40};
  UINTSclaleTo<float> shadows{0, 0.01f};
  UINTSclaleTo<float> lightHeight{0, 0.1f};
  MediaColor waterColor{0x00FFFFFFu};
  DS_ImageFileLink bumpMap{u"common_res.dll", 89};

 private:
  // (cos a, sin a, 0, 0) for a = flowAngle.
  void ComputeFlow();

  gw::Vec4 flow_{1, 0, 0, 0};
  std::array<float, 4> bumpTransform_{};
  gw::gfx::TexturePtr bumpTexture_;
  MediaControlList<DS_WaterFX> controls_{this};
};
