#pragma once
// An animated font: text drawn as one animated image sequence per glyph, each placed at a
// stored position. The glyphs to draw are `glyphLinks` (image sequences of the store), in
// drawing order; glyph i stands with its top-left corner at the i-th emitter of the
// generator, at the natural size of its sequence, and all glyphs are scaled by
// `glyphScale` about the generator's `position`. No particle is ever emitted. The text
// and the character map travel with the object for editing; playback reads neither.
//
// Block: "DS_AnimatedFont", uint32 version (1, not examined), string text, uint32
// glyphClock, uint32 glyphScale (each Set only when it differs), uint32 extra1, extra2,
// extra3, int32 extra4, glyphMap (uint32 count, per entry int16 character, string key
// name, int64 key number; the first entry of a character wins), glyphLinks (uint32 count,
// image links), then the "DS_StaticGenerator" block.
//
// Untrusted values: at most kMaxGlyphs glyph links (a longer list is refused); glyphs
// without an emitter are not drawn and surplus emitters are ignored; a glyph whose
// sequence has no picture draws nothing.
#include <cstdint>
#include <map>
#include <vector>

#include "base/ds_string.h"
#include "doc/store/ds_image_file_link.h"
#include "doc/store/resource_key.h"
#include "params/media_speed_param.h"
#include "params/uints_sclale_to.h"
#include "particles/ds_static_generator.h"
#include "particles/particle_texture_set.h"

class DS_AnimatedFont final : public DS_StaticGenerator {
 public:
  static constexpr uint32_t kMaxGlyphs = 4096;

  DS_AnimatedFont();
  DS_AnimatedFont(const DS_AnimatedFont& other);
  ~DS_AnimatedFont() override;

  GW_DOC_CLASS_NAME(DS_AnimatedFont)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // The base binding, one layer, one frame set per glyph link (the store's module image
  // sequence), and the glyph quads at the emitters.
  void BindResources(DS_ParticlesObj& particlesObj) override;
  // The glyph clock advances and each glyph's sequence moves on (at most one frame per
  // update); the glyphs take the timeline's intensity as their opacity. No particles.
  void Update(float objectTime, DS_ParticlesObj& particlesObj) override;
  // Each glyph with the current frame of its sequence, scaled about `position`.
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) override;

  // Glyphs drawn: one per glyph link that has an emitter.
  uint32_t DrawnGlyphs() const;
  // translation(-position) x scaling(s) x translation(position), s = glyphScale.Scaled().
  gw::Matrix GlyphWorld() const;

  // ---- Members, in stream order ----
  MediaParamT<ds_string> text{ds_string{}};
  MediaSpeedParam glyphClock{100, 0.01f};   // the glyph animations' clock (100: real time)
  UINTSclaleTo<float> glyphScale{100, 0.01f};  // 100: natural size
  MediaParamT<unsigned> extra1{0};  // stored, not used in playback
  MediaParamT<unsigned> extra2{0};
  MediaParamT<unsigned> extra3{0};
  MediaParamT<int> extra4{0};
  std::map<char16_t, ResourceKey> glyphMap;
  std::vector<DS_ImageFileLink> glyphLinks;
  // Run time: one per glyph link, in the same order.
  std::vector<gw::ParticleTextureSet> glyphFrames;

 private:
  // Rewrites the glyph quads with alpha `alpha` (0 ... 1).
  void WriteGlyphs(DS_ParticlesObj& particlesObj, float alpha);
  float writtenAlpha_ = -1;
};
