#pragma once
// Drifting clouds: a cloud picture scrolled along `direction`, cut off below a density
// threshold, shaded between a light and a shade colour and optionally seen in perspective,
// drawn over the painted region. The effect comes from the show's link (no default).
//
// Block (version 1): "DS_CloudFX", uint32 version, uint32 lightColor, shadeColor (loaded),
// cloudImage link, a second image link, uint32 threshold, density (Set), the perspective
// group (uint32 depthScale, height, drift (Set), int32 mirror (loaded), two uint32 (Set)),
// then the DS_DirectionBased block.
#include <array>

#include "areafx/ds_direction_based.h"
#include "doc/store/ds_image_file_link.h"
#include "params/media_color.h"

class DS_CloudFX final : public DS_DirectionBased {
 public:
  // The perspective of the cloud layer.
  struct Perspective {
    UINTSclaleTo<float> depthScale{0, 0.02f, 1.0f};
    UINTSclaleTo<float> height{0, 0.25f};
    UINTSclaleTo<float> drift{0, 0.01f};
    MediaParamT<int> mirror{0};
    UINTSclaleTo<float> unused1{0, 0.1f, 1.0f};  // stored, not used
    UINTSclaleTo<float> unused2{0, 0.01f};       // stored, not used
  };

  DS_CloudFX();
  DS_CloudFX(const DS_CloudFX& other);
  ~DS_CloudFX() override;

  GW_DOC_CLASS_NAME(DS_CloudFX)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;
  // The cloud frames, the base, the 3 x 3 region grid and the region mesh.
  void BindResources(const gw::PaintSurface* surface) override;
  // Positions from the region, texture coordinates (0, 0) ... (1, 1) across it, and the
  // mask shift that maps them back to picture coordinates.
  void BuildRegionMesh() override;
  void RenderEffect(DS_ABRender& renderContext) override;

  // (region width / Wp, corner 0 x / Wp, region height / Hp, corner 0 y / Hp).
  const std::array<float, 4>& MaskShift() const { return maskShift_; }
  // "PX_Transform", "PY_TransformH", "PY_TransformZ" for the perspective group.
  std::array<float, 3> PerspectiveTransform() const;

  MediaColor lightColor{0};
  MediaColor shadeColor{0};
  DS_ImageFileLink cloudImage;
  DS_ImageFileLink secondImage;  // stored and copied; not drawn
  UINTSclaleTo<float> threshold{0, 0.02f, 1.0f};
  UINTSclaleTo<float> density{0, 0.02f};
  Perspective perspective;

 private:
  std::vector<gw::gfx::TexturePtr> frames_;
  std::vector<float> frameDurations_;
  size_t frame_ = 0;
  std::array<float, 4> maskShift_{};
};
