#pragma once
// Columns of falling glyphs over the picture (mode 0), over black with each glyph as bright
// as the picture beneath it (mode 1), or alone (any other mode). The glyphs come from a
// sheet (picture 40): N = sheet height ÷ sheet width + 2 horizontal strips, glyph g in
// v ∈ [(g - 1) ÷ N, g ÷ N]. The field (GlyphField) covers the screen in cells of
// `cellSize` pixels and advances once per drawn frame; its quads are drawn in screen
// pixels, in chunks of at most kChunkQuads with a vertex and index buffer each.
//
// Stream, version v (2 written): "DS_MatrixCodeLight", v; uint32 cellSize, density,
// spinnerCount; int32 highlight, mode, startStyle; uint32 normalColor, highlightColor (all
// loaded); uint32 brightness (set); v > 1: the glyph sheet link; then the "DS_2D_Light"
// part.
#include <vector>

#include "backgrounds/ds_2d_light.h"
#include "backgrounds/variants/glyph_field.h"
#include "params/media_color.h"
#include "params/uints_sclale_to.h"

class DS_MatrixCodeLight : public DS_2D_Light {
 public:
  static constexpr int32_t kGlyphSheet = 40;
  static constexpr uint32_t kChunkQuads = 16383;
  static constexpr uint32_t kMapSize = 256;  // the brightness map is kMapSize × kMapSize

  DS_MatrixCodeLight();
  ~DS_MatrixCodeLight() override;

  GW_DOC_CLASS_NAME(DS_MatrixCodeLight)
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;

  void CreateDeviceObjects() override;
  void DrawBackground(bool keepTarget) override;
  void SetPicturePosition(int mode) override;
  void SetScreenSize(unsigned width, unsigned height) override;
  bool AddAnimatedArea(std::vector<gw::TargetRect>& areas) override;
  void OnPictureChanged() override;

  // The glyph field for the current screen mapping, its geometry and the brightness map.
  void BuildField();
  const gw::GlyphField& Field() const { return field_; }
  // The brightness map: kMapSize² values 0 ... 1, row by row (empty until mode 1 needs it).
  const std::vector<float>& BrightnessMap() const { return brightnessMap_; }
  // Colour (0xAARRGGBB) of a listed glyph under the current settings.
  uint32_t GlyphColor(const gw::GlyphField::Glyph& glyph) const;

  MediaParamT<unsigned> cellSize{16};
  MediaParamT<unsigned> density{20};
  MediaParamT<unsigned> spinnerCount{50};
  MediaParamT<int> highlight{0};
  MediaParamT<int> mode{0};
  MediaParamT<int> startStyle{2};
  MediaColor normalColor{0};
  MediaColor highlightColor{0};
  UINTSclaleTo<float> brightness{0, -0.01f, 1.0f};
  DS_ImageFileLink glyphSheet{u"common_res.dll", kGlyphSheet};

 private:
  struct Chunk {
    gw::gfx::VertexBufferPtr vertices;
    gw::gfx::IndexBufferPtr indices;
    uint32_t quads = 0;
  };
  void ApplySettings();
  void BuildBrightnessMap();
  void WriteAndDrawQuads();

  gw::GlyphField field_;
  std::vector<Chunk> chunks_;
  std::vector<float> brightnessMap_;
  gw::gfx::TexturePtr sheet_;
  uint32_t builtWidth_ = 0, builtHeight_ = 0;
};
