#pragma once
// A particle generator that draws textured quads: particle images (each a picture or an
// image sequence), two colours, a blend mode that composes the particles with the scene
// through a screen-sized render target and a shader effect, and mirroring for the single
// rectangle kinds.
//
// Stream block (the kinds' blocks end with it):
//   "DS_TexParticleGenerator", uint32 v (3),
//   uint32 count, count x image link (string, int64)     textures
//   effect link (string, int64)                           effectFile
//   uint32 RGB, uint32 transparency %                     color
//   uint32 RGB, uint32 transparency %                     color2
//   int32 blendMode
//   v >= 2: int32 flipVertical, int32 flipHorizontal      (else 0, 0)
//   v >= 3: int32 textureMode                             (else 0)
//   then the "DS_ParticleGenerator" block.
//
// Drawing layer 0 with a blend mode (DrawLayer): with no effect the quads are drawn
// straight over the scene, alpha-blended (texture x vertex colour). With an effect they
// are drawn ("BlendMask") into the render target cleared to transparent black, and the
// target is then composed over the picture by the blend mode:
//   0 normal "CommonTex", 1 screen "Blend_ScreenTex", 2 colour dodge
//   "Blend_ColorDodgeTex", 3 sum "Blend_SumTex"
// ("Texture1" = the target; screen and dodge take "Texture1" = the scene and "Texture2" =
// the target, so they read the scene: NeedsSceneTexture answers true for them).
#include <cstdint>
#include <memory>
#include <vector>

#include "doc/guid.h"
#include "doc/store/ds_hlsl_effect_file.h"
#include "doc/store/ds_image_file_link.h"
#include "params/color_alpha.h"
#include "particles/ds_particle_generator.h"
#include "particles/particle_quad.h"
#include "particles/particle_texture_set.h"

namespace gw {
class ParticleRenderTarget;
namespace effect {
class Effect;
}
}  // namespace gw

class DS_TexParticleGenerator : public DS_ParticleGenerator {
 public:
  static constexpr uint32_t kTexBlockVersion = 3;
  // A longer texture list in a stream is refused.
  static constexpr uint32_t kMaxTextures = 256;
  enum BlendMode : int { kBlendNormal = 0, kBlendScreen = 1, kBlendColorDodge = 2, kBlendSum = 3 };

  ~DS_TexParticleGenerator() override;

  // The first texture link, textureMode, 0 and 1.0 (no texture: the empty answer).
  gw::ObjectTextureInfo GetTextureInfo() const override;
  // True for the screen and colour-dodge blend modes, which read the scene.
  bool NeedsSceneTexture() const override;
  // Remembers the run-time object, turns the texture links into texture sets (module
  // image sequences when textureMode is not 0, else the store's image lookup) and takes
  // the effect. Kinds then size their layers.
  void BindResources(DS_ParticlesObj& particlesObj) override;

  // ---- drawing helpers of the kinds ----
  // The current frame of texture set `set` (null when there is none).
  gw::gfx::TexturePtr CurrentFrame(size_t set) const;
  gw::ParticleTextureSet* TextureSet(size_t set);
  // Fetches the screen-sized render target under renderTargetKey (made when missing);
  // false without a store, a device or targets.
  bool AcquireRenderTarget();
  // Layer 0 with the blend mode, drawn with `texture` (see the header comment).
  void DrawLayer(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj, const gw::gfx::TexturePtr& texture);
  // Layers 0 .. lastLayer, each with the current frame of its texture set, joined in the
  // render target ("JoinMask", cleared to white with zero alpha), then composed.
  void DrawLayers(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj, uint32_t lastLayer);
  // Draws every quad of `layer` (all its meshes), with `effect` or, when null, blended
  // with `texture` on stage 0.
  static void DrawLayerQuads(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj, uint32_t layer,
                             gw::effect::Effect* effect, const gw::gfx::TexturePtr& texture);

  // QuadCentred(position, size x sizeScale, size x sizeScale) in `colour` with alpha =
  // particle alpha x alphaScale x alpha byte / 255, written as quad `index` of `layer`.
  static void ParticleQuad(DS_ParticlesObj& particlesObj, const ColorAlpha& colour, const Particle& particle,
                           uint32_t layer, uint32_t index, float sizeScale, float alphaScale);
  // The quad turned by the particle's angle: U = (size x scaleX, 0, 0), V = (0, size x
  // scaleY, 0), both turned about z; QuadAxes(position, U, V, 1); alpha as above; layer 0.
  static void RotatedParticleQuad(DS_ParticlesObj& particlesObj, const ColorAlpha& colour, const Particle& particle,
                                  uint32_t index, float scaleX, float scaleY, float alphaScale);

  const std::shared_ptr<gw::effect::Effect>& Effect() const { return effect_; }
  const std::shared_ptr<gw::ParticleRenderTarget>& RenderTarget() const { return renderTarget_; }
  // The run-time object bound last (null before BindResources).
  DS_ParticlesObj* BoundObject() const { return particlesObj_; }

  // ---- Members (stream order) ----
  std::vector<DS_ImageFileLink> textures;
  DS_HLSLEffectFile effectFile;
  ColorAlpha color;
  ColorAlpha color2;
  MediaParamT<int> blendMode{kBlendNormal};
  MediaParamT<int> flipVertical{0};    // mirror top to bottom (the single-rectangle kinds)
  MediaParamT<int> flipHorizontal{0};  // mirror left to right (the same)
  int32_t textureMode = 0;
  // Key of the render target in the resource store (a new GUID per description; its
  // clones share it).
  gw::Guid renderTargetKey;

 protected:
  DS_TexParticleGenerator();
  DS_TexParticleGenerator(const DS_TexParticleGenerator& other);

  void SerializeTexBlock(gw::Archive& ar);
  // Composes the render target over the picture by blendMode (technique, textures, then
  // the background quad). `maskClear` is the colour the target was cleared to.
  void ComposeLayer(DS_ABRender& renderContext, uint32_t maskClear);

  std::vector<gw::ParticleTextureSet> textureSets_;
  std::shared_ptr<gw::effect::Effect> effect_;
  std::shared_ptr<gw::ParticleRenderTarget> renderTarget_;
  DS_ParticlesObj* particlesObj_ = nullptr;

 private:
  void SerializeTexFields(gw::Archive& ar, uint32_t version);
  // Binds the render target as the device's target (announced to the render context),
  // clears it to `clear`, runs `draw`, and restores the previous target. False (nothing
  // drawn) without a device or a render target.
  template <class DrawFn>
  bool IntoRenderTarget(DS_ABRender& renderContext, uint32_t clear, DrawFn&& draw);
};
