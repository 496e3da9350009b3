/*
 * Textured particle generator base: BindResources loads the texture sets and the effect, and the
 * fill helpers turn particles into coloured quads in the particle object's layers. The draw
 * helpers either draw layers plainly or, when there is an effect, draw them into a render target
 * (IntoRenderTarget) and then compose that target over the picture according to the blend mode
 * (ComposeLayer). CurrentFrame and TextureSet read the sets from the latest bind and give null for
 * a set that does not exist.
 */
#include "particles/ds_tex_particle_generator.h"

#include <algorithm>

#include "areafx/new_guid.h"
#include "backgrounds/current_device.h"
#include "backgrounds/ds_abrender.h"
#include "backgrounds/effect_reference.h"
#include "base/error.h"
#include "doc/archive.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "objects/base_block.h"
#include "params/param_archive.h"
#include "particles/ds_particles_obj.h"
#include "particles/particle_render_target.h"
#include "platform/effect/effect.h"
#include "platform/gfx/device.h"

namespace {

// A file link in the stream: a string (at least 4 bytes) and an int64.
constexpr size_t kLinkBytes = 12;
// Clear colours are ARGB words with zero alpha; ComposeLayer passes their red, green and blue to
// the effect as MaskClear.
constexpr uint32_t kClearTransparentBlack = 0x00000000u;
constexpr uint32_t kClearTransparentWhite = 0x00FFFFFFu;

// The particle's alpha times the extra scale times the colour's alpha byte as a fraction: a
// particle alpha of 0.5, a scale of 1 and a byte of 128 give about 0.25.
float AlphaFraction(const ColorAlpha& colour, const Particle& p, float alphaScale) {
  return p.Alpha() * alphaScale * static_cast<float>(colour.Alpha()) / 255.0f;
}

}  // namespace

// Each new generator gets a fresh key, but the copy constructor keeps the source's key, so a clone
// passes the same key to ParticleRenderTarget::Acquire.
DS_TexParticleGenerator::DS_TexParticleGenerator() : renderTargetKey(gw::NewGuid()) {}

DS_TexParticleGenerator::DS_TexParticleGenerator(const DS_TexParticleGenerator& other)
    : DS_ParticleGenerator(other),
      textures(other.textures),
      effectFile(other.effectFile),
      color(other.color),
      color2(other.color2),
      blendMode(other.blendMode),
      flipVertical(other.flipVertical),
      flipHorizontal(other.flipHorizontal),
      textureMode(other.textureMode),
      renderTargetKey(other.renderTargetKey),
      textureSets_(other.textureSets_),
      effect_(other.effect_),
      renderTarget_(other.renderTarget_) {}

DS_TexParticleGenerator::~DS_TexParticleGenerator() = default;

// Only the first texture link is reported; with no links the info is left at its default.
gw::ObjectTextureInfo DS_TexParticleGenerator::GetTextureInfo() const {
  if (textures.empty()) return {};
  return {&textures.front(), textureMode, 0, 1.0f};
}

// These two modes are the ones whose composition reads renderContext.SceneTexture() in
// ComposeLayer.
bool DS_TexParticleGenerator::NeedsSceneTexture() const {
  return blendMode.Value() == kBlendScreen || blendMode.Value() == kBlendColorDodge;
}

// The sets are rebuilt from `textures` on every bind. With no resource store they stay empty and
// every CurrentFrame gives null; a non-zero textureMode takes each link's module texture set
// instead.
void DS_TexParticleGenerator::BindResources(DS_ParticlesObj& particlesObj) {
  particlesObj_ = &particlesObj;
  textureSets_.clear();
  if (DS_DocResManager* store = CurrentResourceStore()) {
    textureSets_.reserve(textures.size());
    for (const DS_ImageFileLink& link : textures) {
      gw::ParticleTextureSet s;
      s.set = textureMode != 0 ? store->GetModuleTextureSet(link) : store->GetTextureSet(link);
      textureSets_.push_back(std::move(s));
    }
  }
  gw::AcquireEffect(effect_, effectFile);
}

gw::gfx::TexturePtr DS_TexParticleGenerator::CurrentFrame(size_t set) const {
  return set < textureSets_.size() ? textureSets_[set].CurrentFrame() : nullptr;
}

gw::ParticleTextureSet* DS_TexParticleGenerator::TextureSet(size_t set) {
  return set < textureSets_.size() ? &textureSets_[set] : nullptr;
}

// The target is sized to the current back buffer. The result is false when there is no store, no
// device, or Acquire gives nothing.
bool DS_TexParticleGenerator::AcquireRenderTarget() {
  DS_DocResManager* store = CurrentResourceStore();
  gw::gfx::Device* device = gw::CurrentDevice();
  if (store == nullptr || device == nullptr) return false;
  renderTarget_ = gw::ParticleRenderTarget::Acquire(*store, renderTargetKey, device->BackBufferWidth(),
                                                    device->BackBufferHeight());
  return renderTarget_ != nullptr;
}

void DS_TexParticleGenerator::DrawLayerQuads(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj,
                                             uint32_t layer, gw::effect::Effect* effect,
                                             const gw::gfx::TexturePtr& texture) {
  // A missing layer draws nothing. Chunks are drawn in order, and the loop stops at the first
  // chunk with a draw count of 0, so later chunks are not visited; each drawn chunk's mesh gets
  // `texture` before it is drawn.
  gw::ParticleLayer* l = particlesObj.Layer(layer);
  if (l == nullptr) return;
  auto& chunks = l->Chunks();
  for (size_t c = 0; c < chunks.size(); ++c) {
    const uint32_t count = l->ChunkDrawCount(c);
    if (count == 0) break;
    chunks[c].mesh.texture = texture;
    renderContext.DrawQuadRange(chunks[c], effect, 0, count);
  }
}

template <class DrawFn>
bool DS_TexParticleGenerator::IntoRenderTarget(DS_ABRender& renderContext, uint32_t clear, DrawFn&& draw) {
  gw::gfx::Device* device = gw::CurrentDevice();
  if (device == nullptr || !AcquireRenderTarget()) return false;
  // The previous target is saved first and set back after drawing. If setting the new target
  // fails, the function returns before PushTarget, so no PopTarget is owed.
  const gw::gfx::TexturePtr previous = device->RenderTarget();
  const gw::gfx::TexturePtr& target = renderTarget_->Current();
  if (!device->SetRenderTarget(target)) return false;
  renderContext.PushTarget(target, 3);
  device->Clear(gw::gfx::kClearTarget, clear);
  draw();
  device->SetRenderTarget(previous);
  renderContext.PopTarget();
  return true;
}

void DS_TexParticleGenerator::DrawLayer(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj,
                                        const gw::gfx::TexturePtr& texture) {
  gw::effect::Effect* fx = effect_.get();
  if (fx == nullptr) {
    DrawLayerQuads(renderContext, particlesObj, 0, nullptr, texture);
    return;
  }
  fx->SetTechnique("BlendMask");
  fx->SetTexture("Texture1", texture);
  // Without a render target the blend cannot be made; the quads are drawn plainly.
  const bool drawn = IntoRenderTarget(renderContext, kClearTransparentBlack, [&] {
    DrawLayerQuads(renderContext, particlesObj, 0, fx, texture);
  });
  if (!drawn) {
    DrawLayerQuads(renderContext, particlesObj, 0, nullptr, texture);
    return;
  }
  ComposeLayer(renderContext, kClearTransparentBlack);
}

void DS_TexParticleGenerator::DrawLayers(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj,
                                         uint32_t lastLayer) {
  // lastLayer is clamped to the last existing layer; with no layers it becomes 0, and that missing
  // layer draws nothing. For example, lastLayer 5 with 3 layers draws layers 0 to 2, each with the
  // current frame of the texture set of the same index.
  const uint32_t last = std::min(lastLayer, particlesObj.LayerCount() == 0 ? 0u : particlesObj.LayerCount() - 1);
  gw::effect::Effect* fx = effect_.get();
  auto plain = [&] {
    for (uint32_t i = 0; i <= last; ++i) DrawLayerQuads(renderContext, particlesObj, i, nullptr, CurrentFrame(i));
  };
  if (fx == nullptr) {
    plain();
    return;
  }
  fx->SetTechnique("JoinMask");
  // Layers are joined in a target cleared to transparent white, whereas DrawLayer clears to black.
  // Each layer sets its own frame as Texture1 before it is drawn.
  const bool drawn = IntoRenderTarget(renderContext, kClearTransparentWhite, [&] {
    for (uint32_t i = 0; i <= last; ++i) {
      const gw::gfx::TexturePtr texture = CurrentFrame(i);
      fx->SetTexture("Texture1", texture);
      DrawLayerQuads(renderContext, particlesObj, i, fx, texture);
    }
  });
  if (!drawn) {
    plain();
    return;
  }
  ComposeLayer(renderContext, kClearTransparentWhite);
}

void DS_TexParticleGenerator::ComposeLayer(DS_ABRender& renderContext, uint32_t maskClear) {
  gw::effect::Effect* fx = effect_.get();
  // Nothing is composed without both an effect and a render target.
  if (fx == nullptr || !renderTarget_) return;
  const gw::gfx::TexturePtr& target = renderTarget_->Current();
  switch (blendMode.Value()) {
    case kBlendScreen:
    case kBlendColorDodge:
      fx->SetTechnique(blendMode.Value() == kBlendScreen ? "Blend_ScreenTex" : "Blend_ColorDodgeTex");
      fx->SetTexture("Texture1", renderContext.SceneTexture());
      fx->SetTexture("Texture2", target);
      break;
    case kBlendSum:
      fx->SetTechnique("Blend_SumTex");
      fx->SetTexture("Texture1", target);
      break;
    default:
      // Normal, and any unknown mode: composing with the drawing technique would stretch
      // the particle image over the whole picture.
      fx->SetTechnique("CommonTex");
      fx->SetTexture("Texture1", target);
      break;
  }
  // The colour the target started from, so the effect can take it out again.
  const float clear[3] = {static_cast<float>((maskClear >> 16) & 0xFF) / 255.0f,
                          static_cast<float>((maskClear >> 8) & 0xFF) / 255.0f,
                          static_cast<float>(maskClear & 0xFF) / 255.0f};
  // MaskClear holds the clear word's red, green and blue bytes: kClearTransparentWhite gives (1,
  // 1, 1) and kClearTransparentBlack gives (0, 0, 0).
  fx->SetFloatArray("MaskClear", clear, 3);
  // The composed result is drawn as the background quad with the technique chosen above.
  renderContext.DrawWithEffect(renderContext.BackgroundQuad(), fx);
}

void DS_TexParticleGenerator::ParticleQuad(DS_ParticlesObj& particlesObj, const ColorAlpha& colour,
                                           const Particle& particle, uint32_t layer, uint32_t index, float sizeScale,
                                           float alphaScale) {
  // A square quad centred on the particle with side = size x sizeScale: a size of 8 with a scale
  // of 1.5 gives a side of 12.
  const float side = particle.Size() * sizeScale;
  ::ParticleQuad quad = gw::QuadCentred(particle.position, side, side);
  quad.SetColor(gw::ParticleColor(colour.color.Value(), AlphaFraction(colour, particle, alphaScale)));
  particlesObj.WriteQuad(quad, layer, index);
}

void DS_TexParticleGenerator::RotatedParticleQuad(DS_ParticlesObj& particlesObj, const ColorAlpha& colour,
                                                  const Particle& particle, uint32_t index, float scaleX,
                                                  float scaleY, float alphaScale) {
  // The quad's two axes are the particle's size scaled per axis and turned by its angle, and the
  // extent of 1 keeps them at that length. This helper always writes into layer 0.
  const gw::Matrix turn = gw::MatrixRotationZ(particle.Angle());
  const D3DXVECTOR3 u = gw::Vec3TransformCoord({particle.Size() * scaleX, 0, 0}, turn);
  const D3DXVECTOR3 v = gw::Vec3TransformCoord({0, particle.Size() * scaleY, 0}, turn);
  ::ParticleQuad quad = gw::QuadAxes(particle.position, u, v, 1.0f);
  quad.SetColor(gw::ParticleColor(colour.color.Value(), AlphaFraction(colour, particle, alphaScale)));
  particlesObj.WriteQuad(quad, 0, index);
}

void DS_TexParticleGenerator::SerializeTexBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "texParticleGenerator", u"DS_TexParticleGenerator", kTexBlockVersion,
                [this, &ar](uint32_t version) { SerializeTexFields(ar, version); });
}

void DS_TexParticleGenerator::SerializeTexFields(gw::Archive& ar, uint32_t version) {
  uint32_t count = static_cast<uint32_t>(textures.size());
  // The count is checked against kMaxTextures before the old links are cleared, so a refused
  // stream throws and leaves `textures` unchanged.
  if (ar.BeginList("textures", count, kLinkBytes)) {
    if (ar.IsReading()) {
      if (count > kMaxTextures) {
        throw gw::HResultException(gw::kE_MediaNotFound, "DS_TexParticleGenerator: too many textures");
      }
      textures.clear();
      for (uint32_t i = 0; i < count; ++i) textures.emplace_back().Serialize(ar, nullptr);
    } else {
      for (DS_ImageFileLink& link : textures) link.Serialize(ar, nullptr);
    }
  }
  ar.EndList();
  effectFile.Serialize(ar, "effectFile");
  ar.BeginRecord("color");
  gw::ArchiveLoad(ar, "rgb", color.color);
  gw::ArchiveSet(ar, "transparency", color.opacity);
  ar.EndRecord();
  ar.BeginRecord("color2");
  gw::ArchiveLoad(ar, "rgb", color2.color);
  gw::ArchiveSet(ar, "transparency", color2.opacity);
  ar.EndRecord();
  gw::ArchiveLoad(ar, "blendMode", blendMode);
  // Streams below block version 2 have no flips, and streams below version 3 have no textureMode;
  // when reading such a stream, these fields are set to 0.
  if (version >= 2) {
    gw::ArchiveLoad(ar, "flipVertical", flipVertical);
    gw::ArchiveLoad(ar, "flipHorizontal", flipHorizontal);
  } else if (ar.IsReading()) {
    flipVertical.Load(0);
    flipHorizontal.Load(0);
  }
  if (version >= 3) {
    ar.Int32("textureMode", textureMode);
  } else if (ar.IsReading()) {
    textureMode = 0;
  }
  SerializeGeneratorBlock(ar);
}
