#pragma once
// A copy of another part of the picture laid into the mask: each painted point shows the
// point (copyRect.centerX, copyRect.centerY) picture pixels away. Shifting right or down
// by a whole picture shows the picture mirrored in that direction (the effect reads the
// background with mirrored addressing): a reflection.
//
// Block: "DS_BackgroundCopy", uint32 version (1), copyRect (six int32, loaded), int32
// shiftDown, int32 shiftRight (loaded), then the DS_FX_Constructor block. Of the
// rectangle only the two centre fields reach the effect; the edges are kept as read.
#include "areafx/ds_fx_constructor.h"
#include "params/media_rectangle.h"

class DS_BackgroundCopy final : public DS_FX_Constructor {
 public:
  static constexpr int32_t kEffectNumber = 75;

  DS_BackgroundCopy();
  DS_BackgroundCopy(const DS_BackgroundCopy& other);
  ~DS_BackgroundCopy() override;

  GW_DOC_CLASS_NAME(DS_BackgroundCopy)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // "offset", then the picture draw.
  void RenderEffect(DS_ABRender& renderContext) override;
  // (u / W, v / H) of the render context's picture, plus 1 for each shift switch on.
  gw::Vec2 Offset(uint32_t pictureWidth, uint32_t pictureHeight) const;

  MediaRectangle copyRect;
  MediaParamT<int> shiftDown{0};
  MediaParamT<int> shiftRight{0};
};
