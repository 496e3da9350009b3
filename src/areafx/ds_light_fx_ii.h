#pragma once
// Coloured light blended into the painted part of the picture in one of four modes
// (0 normal, 1 screen, 2 colour dodge, 3 sum; any other value keeps the technique the
// effect had last). The light's strength is brightness x intensity x the pulse (style 1 a
// sine, 2 blinking, 3 a flicker, any other steady).
//
// Block (version 1): "DS_LightFX_II", uint32 version, uint32 brightness (Set), int32
// pulseStyle, int32 blendMode, uint32 lightColor (loaded), then the DS_FX_Constructor block.
#include "areafx/ds_fx_constructor.h"
#include "params/media_color.h"

class DS_LightFX_II final : public DS_FX_Constructor {
 public:
  DS_LightFX_II();
  DS_LightFX_II(const DS_LightFX_II& other);
  ~DS_LightFX_II() override;

  GW_DOC_CLASS_NAME(DS_LightFX_II)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;
  // The base, then the 3 x 3 region grid (kept for its region; the light draws over the
  // picture quad).
  void BindResources(const gw::PaintSurface* surface) override;
  // No "Scale" is set, so the mask scale does not matter.
  bool CanDraw() const override { return Effect() != nullptr && MaskTexture() != nullptr; }
  void RenderEffect(DS_ABRender& renderContext) override;

  float Pulse() const;
  // The technique of `blendMode`, or null for a value that selects none.
  static const char* BlendTechnique(int blendMode);

  UINTSclaleTo<float> brightness{0, 0.01f};
  MediaParamT<int> pulseStyle{0};
  MediaParamT<int> blendMode{0};
  MediaColor lightColor{0};
};
