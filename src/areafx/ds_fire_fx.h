#pragma once
// Fire rising from the bottom of its region: a tiled flame pattern, made to lick and
// flicker by scrolling noise, coloured from `baseColor` (edges) to `flameColor` (core),
// drawn over an 8 x 8 grid across the region and confined by the mask. The flame
// background draws the same fire without a mask through SetFireParameters and the
// technique "AsEffect".
//
// Block by version v (3 written): "DS_FireFX", v; v = 1: nothing; v = 2: the base's region
// (twelve float32), flameColor, baseColor, the stored integer, pattern, noise, the base's
// regionFlag (int32), density, brightness, tiling; v = 3: the members in order (the base
// block carries region and flag). Then the DS_FX_Constructor block.
#include "areafx/ds_fx_constructor.h"
#include "doc/store/ds_image_file_link.h"
#include "params/media_color.h"

class DS_FireFX final : public DS_FX_Constructor {
 public:
  static constexpr int32_t kEffectNumber = 92;
  static constexpr int32_t kPatternNumber = 93;
  static constexpr int32_t kNoiseNumber = 8;
  static constexpr uint32_t kGridCells = 8;

  DS_FireFX();
  DS_FireFX(const DS_FireFX& other);
  ~DS_FireFX() override;

  GW_DOC_CLASS_NAME(DS_FireFX)
  uint32_t CurrentVersion() const override { return 3; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The base's binding, the pattern and noise textures, the 9 x 9 grid and its vertices.
  void BindResources(const gw::PaintSurface* surface) override;
  // Positions from the region; pattern coordinates (0, 0) at corner 0, (0, 1) at corner 1,
  // (1 / t, 0) at corner 2, (1 / t, 1) at corner 3 with t = tiling (0 counts as 1).
  void BuildRegionMesh() override;
  // SetFireParameters, technique "Main", the region grid. A fire that reads the scene
  // starts on a fresh target, so it first draws the scene unchanged ("Copy").
  void RenderEffect(DS_ABRender& renderContext) override;
  // Every parameter of the fire except the technique (the flame background selects
  // "AsEffect" and draws its own quad). Nothing without an effect.
  void SetFireParameters(DS_ABRender& renderContext);

  // "Density" = intensity x (density + 1) - 1 and "Brightness" = intensity^2 x brightness.
  static float DensityParameter(float density, float intensity) { return intensity * (density + 1) - 1; }
  static float BrightnessParameter(float brightness, float intensity) {
    return intensity * intensity * brightness;
  }

  const gw::gfx::TexturePtr& PatternTexture() const { return patternTexture_; }
  const gw::gfx::TexturePtr& NoiseTexture() const { return noiseTexture_; }

  MediaColor flameColor{0x0000FFFFu};  // yellow
  MediaColor baseColor{0x000000FFu};   // red
  MediaParamT<int> storedInteger{0};   // kept and written; drawing does not use it
  DS_ImageFileLink pattern{u"common_res.dll", kPatternNumber};
  DS_ImageFileLink noise{u"common_res.dll", kNoiseNumber};
  UINTSclaleTo<float> density{100, 0.01f, -1.0f};
  UINTSclaleTo<float> brightness{15, 0.02f};
  UINTSclaleTo<float> tiling{100, 0.01f};

 private:
  gw::gfx::TexturePtr patternTexture_;
  gw::gfx::TexturePtr noiseTexture_;
};
