#pragma once
// A waterfall stream: layers of the picture sliding along `direction`, each fading in and
// out over its cycle and a third of a cycle (for three layers) apart from the next, tinted
// with the base colour where brighter than the threshold; under them a pass that ripples the
// picture with a scrolling noise map. Drawn over the region grid.
//
// Block (version 1): "DS_WaterfallFX", uint32 version, uint32 layerOpacity (Set), uint32
// layerCount (loaded), uint32 noiseAmplitude, a stored scaled value, threshold (Set),
// noiseMap link, uint32 baseColor, int32 hidden (loaded), then the DS_DirectionBased block.
#include <vector>

#include "areafx/ds_direction_based.h"
#include "doc/store/ds_image_file_link.h"
#include "params/media_color.h"

class DS_WaterfallFX final : public DS_DirectionBased {
 public:
  struct Layer {
    float shiftX = 0, shiftY = 0;
    float translucency = 0;
  };
  // More layers than this are drawn as this many (each is a full pass over the region).
  static constexpr unsigned kMaxLayers = 64;

  DS_WaterfallFX();
  DS_WaterfallFX(const DS_WaterfallFX& other);
  ~DS_WaterfallFX() override;

  GW_DOC_CLASS_NAME(DS_WaterfallFX)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;
  // The layer list, the noise texture, the base, then the 3 x 3 region grid.
  void BindResources(const gw::PaintSurface* surface) override;
  // The speed, then each layer's phase q = frac(p + i / count), its shift and translucency,
  // and the noise shift.
  void UpdateEffect(float t) override;
  void RenderEffect(DS_ABRender& renderContext) override;
  // A hidden waterfall draws nothing, so it must not take the scene as a reader either.
  bool CanDraw() const override { return hidden.Value() == 0 && DS_DirectionBased::CanDraw(); }

  const std::vector<Layer>& Layers() const { return layers_; }
  const gw::Vec2& NoiseShift() const { return noiseShift_; }

  UINTSclaleTo<float> layerOpacity{0, -0.01f, 1.0f};
  MediaParamT<unsigned> layerCount{0};
  UINTSclaleTo<float> noiseAmplitude{0, 0.0001f};
  UINTSclaleTo<float> extraScale{0, 1.0f};  // stored and copied; not drawn with
  UINTSclaleTo<float> threshold{0, -0.001f, 1.0f};
  DS_ImageFileLink noiseMap;
  MediaColor baseColor{0};
  MediaParamT<int> hidden{0};

 private:
  std::vector<Layer> layers_;
  gw::Vec2 noiseShift_;
  gw::gfx::TexturePtr noiseTexture_;
};
