/*
 * Serialises the animated font's description and drives its glyphs at run time through the
 * particle object it is bound to. BindResources rebuilds glyphFrames, one frame set per glyph link
 * taken from the current store, and writes opaque quads into layer 0. Update advances the glyph
 * clock and every frame set, and rewrites the quads only when the clamped timeline intensity
 * changes. Draw then issues one quad per glyph with that glyph's current frame. glyphFrames, the
 * emitters and layer 0 are the state these steps share, and the number of glyphs is the smaller of
 * glyphFrames and emitters.
 */
#include "text/ds_animated_font.h"

#include <algorithm>
#include <cmath>

#include "backgrounds/ds_abrender.h"
#include "base/hresult.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "params/param_archive.h"
#include "particles/ds_particles_obj.h"
#include "particles/particle_quad.h"
#include "platform/effect/effect.h"

namespace {

// Bytes of the smallest glyph-map entry (int16, empty string, int64) and image link.
constexpr size_t kMapEntryBytes = 2 + 4 + 8;
constexpr size_t kLinkBytes = 12;

}  // namespace

DS_AnimatedFont::DS_AnimatedFont() = default;

DS_AnimatedFont::DS_AnimatedFont(const DS_AnimatedFont& other)
    : DS_StaticGenerator(other),
      text(other.text),
      glyphClock(other.glyphClock),
      glyphScale(other.glyphScale),
      extra1(other.extra1),
      extra2(other.extra2),
      extra3(other.extra3),
      extra4(other.extra4),
      glyphMap(other.glyphMap),
      glyphLinks(other.glyphLinks),
      glyphFrames(other.glyphFrames) {}

DS_AnimatedFont::~DS_AnimatedFont() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_AnimatedFont::Clone() const {
  return std::make_unique<DS_AnimatedFont>(*this);
}

// The version is not examined, so every stream is read with this one layout.
void DS_AnimatedFont::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveLoad(ar, "text", text);
  // Set only when changed, so that the scaled values follow.
  unsigned clock = glyphClock.Value(), scale = glyphScale.Value();
  ar.UInt32("glyphClock", clock);
  ar.UInt32("glyphScale", scale);
  if (ar.IsReading()) {
    if (clock != glyphClock.Value()) glyphClock.Set(clock);
    if (scale != glyphScale.Value()) glyphScale.Set(scale);
  }
  gw::ArchiveLoad(ar, "extra1", extra1);
  gw::ArchiveLoad(ar, "extra2", extra2);
  gw::ArchiveLoad(ar, "extra3", extra3);
  gw::ArchiveLoad(ar, "extra4", extra4);

  // On writing, count is the map size; on reading, the loop runs over the count as BeginList
  // leaves it.
  uint32_t count = static_cast<uint32_t>(glyphMap.size());
  // BeginList gets the smallest entry size along with the count, and entries are read or written
  // only when it answers true; EndList is called in either case.
  if (ar.BeginList("glyphMap", count, kMapEntryBytes)) {
    if (ar.IsReading()) {
      glyphMap.clear();
      for (uint32_t i = 0; i < count; ++i) {
        int16_t c = 0;
        ResourceKey key;
        ar.BeginRecord("glyph");
        ar.Int16("char", c);
        key.Serialize(ar);
        ar.EndRecord();
        // emplace keeps an existing key, so a stream holding 'A' twice, first with k1 and then
        // with k2, loads only k1.
        glyphMap.emplace(static_cast<char16_t>(c), std::move(key));
      }
    } else {
      for (auto& [ch, key] : glyphMap) {
        // Characters are stored as int16, so a char16_t above 0x7FFF is written as a negative
        // number, and the char16_t cast on reading turns it back into the same character.
        int16_t c = static_cast<int16_t>(ch);
        ResourceKey k = key;
        ar.BeginRecord("glyph");
        ar.Int16("char", c);
        k.Serialize(ar);
        ar.EndRecord();
      }
    }
  }
  ar.EndList();

  count = static_cast<uint32_t>(glyphLinks.size());
  if (ar.BeginList("glyphLinks", count, kLinkBytes)) {
    if (ar.IsReading()) {
      // The limit is checked before the old links are cleared, so a refused stream throws and
      // leaves glyphLinks as it was.
      if (count > kMaxGlyphs) throw gw::HResultException(gw::kE_MediaNotFound, "DS_AnimatedFont: too many glyphs");
      glyphLinks.clear();
      // Each link is read in place into a new element at the end of the vector.
      for (uint32_t i = 0; i < count; ++i) glyphLinks.emplace_back().Serialize(ar, nullptr);
    } else {
      for (DS_ImageFileLink& link : glyphLinks) link.Serialize(ar, nullptr);
    }
  }
  ar.EndList();
  SerializeStaticBlock(ar);
}

uint32_t DS_AnimatedFont::DrawnGlyphs() const {
  // With 3 frame sets and 5 emitters this gives 3, so emitters 3 and 4 are ignored; with 5 sets
  // and 3 emitters the last two sets are never drawn.
  return static_cast<uint32_t>(std::min(glyphFrames.size(), emitters.size()));
}

gw::Matrix DS_AnimatedFont::GlyphWorld() const {
  const D3DXVECTOR3 a = position.Value();
  float s = glyphScale.Scaled();
  // A scale that is not finite becomes 1, the natural size, so no NaN or infinity reaches the
  // world matrix.
  if (!std::isfinite(s)) s = 1;
  return gw::MatrixTranslation(-a.x, -a.y, -a.z) * gw::MatrixScaling(s, s, s) * gw::MatrixTranslation(a.x, a.y, a.z);
}

void DS_AnimatedFont::BindResources(DS_ParticlesObj& obj) {
  DS_StaticGenerator::BindResources(obj);
  obj.SetLayerCount(1);
  // The entries are rebuilt from scratch, one per link even without a store, so glyphFrames[i]
  // always belongs to glyphLinks[i]; without a store each entry simply holds no set.
  glyphFrames.clear();
  DS_DocResManager* store = CurrentResourceStore();
  for (const DS_ImageFileLink& link : glyphLinks) {
    gw::ParticleTextureSet frames;
    if (store != nullptr) frames.set = store->GetModuleTextureSet(link);
    glyphFrames.push_back(std::move(frames));
  }
  writtenAlpha_ = -1;
  // Binding writes fully opaque quads, and the first Update rewrites them only when the clamped
  // intensity is not 1.
  WriteGlyphs(obj, 1.0f);
}

void DS_AnimatedFont::WriteGlyphs(DS_ParticlesObj& obj, float alpha) {
  const uint32_t n = DrawnGlyphs();
  // The layer is resized even when n is 0, so a binding with no glyphs empties it. writtenAlpha_
  // is recorded before the lock, so a lock that fails is not tried again until alpha changes.
  obj.ResizeLayer(0, n);
  writtenAlpha_ = alpha;
  if (n == 0 || !obj.LockLayer(0)) return;
  const uint32_t colour = gw::ParticleColor(0xFFFFFF, alpha);
  size_t i = 0;
  for (const Particle& emitter : emitters) {
    // Glyph i uses emitter i, and the break drops the emitters past n.
    if (i >= n) break;
    const ::TextureSet* set = glyphFrames[i].set.get();
    // A glyph without a set gets a 0 x 0 quad at its emitter.
    const float w = set != nullptr ? static_cast<float>(set->width) : 0.0f;
    const float h = set != nullptr ? static_cast<float>(set->height) : 0.0f;
    const D3DXVECTOR3& p = emitter.position;
    ::ParticleQuad quad = gw::QuadCorner({p.x, p.y, p.z}, w, h);
    quad.SetColor(colour);
    obj.WriteQuad(quad, 0, static_cast<uint32_t>(i));
    ++i;
  }
  obj.UnlockLayer(0);
}

void DS_AnimatedFont::Update(float objectTime, DS_ParticlesObj& obj) {
  glyphClock.Advance(objectTime);
  const float t = glyphClock.Position();
  for (gw::ParticleTextureSet& frames : glyphFrames) frames.AdvanceFrame(t);
  float alpha = Timeline().Intensity();
  // The comparisons also send NaN to 0 because both tests fail for it: 1.4 gives 1, while -0.2 and
  // NaN give 0.
  alpha = alpha > 0 ? (alpha < 1 ? alpha : 1.0f) : 0.0f;
  // A steady intensity therefore costs no layer lock per frame.
  if (alpha != writtenAlpha_) WriteGlyphs(obj, alpha);
}

void DS_AnimatedFont::Draw(DS_ABRender& renderContext, DS_ParticlesObj& obj) {
  gw::ParticleLayer* layer = obj.Layer(0);
  if (layer == nullptr) return;
  // The count is also bounded by the layer, which may hold fewer quads than there are glyphs.
  const uint32_t n = std::min(DrawnGlyphs(), layer->Count());
  gw::effect::Effect* fx = Effect().get();
  const gw::Matrix world = GlyphWorld();
  auto& chunks = layer->Chunks();
  for (uint32_t i = 0; i < n; ++i) {
    const gw::gfx::TexturePtr frame = glyphFrames[i].CurrentFrame();
    // Quad i lies in chunk i / kChunkQuads at offset i % kChunkQuads, so glyph kChunkQuads + 5 is
    // quad 5 of chunk 1.
    const size_t c = i / gw::ParticleLayer::kChunkQuads;
    if (frame == nullptr || c >= chunks.size()) continue;
    gw::QuadListGeometry& geometry = chunks[c];
    // Each glyph is drawn alone with its own frame, so the chunk's world and texture are
    // overwritten per glyph.
    geometry.mesh.world = world;
    geometry.mesh.texture = frame;
    if (fx != nullptr) fx->SetTexture("Texture1", frame);
    renderContext.DrawQuadRange(geometry, fx, i % gw::ParticleLayer::kChunkQuads, 1);
  }
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_AnimatedFont)
