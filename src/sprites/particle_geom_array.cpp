/*
 * Keeps a sprite list and its quad buffers in step with the description's spriteCount, and fills
 * the vertices each frame. The count control calls OnSpriteCount, which rebuilds the buffers and
 * appends sprites placed by the description. EnsureBuffers retries buffer creation after a start
 * without a device. FillVertices writes one quad per counted sprite and sets how many are
 * drawable, under a total-coverage limit. PlaceAgainOncePictureKnown re-places sprites made before
 * a picture size existed.
 */
#include "sprites/particle_geom_array.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "backgrounds/current_device.h"
#include "base/random.h"
#include "platform/gfx/device.h"
#include "sprites/ds_base_sprite_prop.h"
#include "sprites/picture_size.h"

ParticleGeomArray::ParticleGeomArray(std::unique_ptr<DS_ABObj_Constructor> description)
    : DS_ABObj(std::move(description)),
      props_(DescriptionAs<DS_BaseSpriteProp>()),
      countControl_(&props_.spriteCount, this, &ParticleGeomArray::OnSpriteCount) {
  quads_.mesh.format = gw::gfx::kVertexPCT;
  quads_.mesh.primitive = gw::gfx::PrimitiveType::TriangleList;
}

ParticleGeomArray::~ParticleGeomArray() = default;

void ParticleGeomArray::FitToPicture() { props_.FitToPicture(); }

bool ParticleGeomArray::HitTest(const POINT& point) const {
  return props_.HitTest(static_cast<float>(point.x), static_cast<float>(point.y));
}

void ParticleGeomArray::Restart() {
  DS_ABObj::Restart();
  for (Sprite& s : sprites_) {
    s.lastChange = 0;
    s.wait = 0;
    s.resumeTime = 0;
    s.elapsed = 0;
  }
}

uint32_t ParticleGeomArray::CountedSprites() const {
  return std::min<uint32_t>(props_.spriteCount.Value(), DS_BaseSpriteProp::kMaxSprites);
}

bool ParticleGeomArray::MakeBuffers(uint32_t n) {
  // Clearing first means every early return below leaves no buffers and bufferedSprites_ at 0,
  // which EnsureBuffers and FillVertices read as "no buffers".
  quads_.mesh.vertices.reset();
  quads_.mesh.indices.reset();
  quads_.quadCount = 0;
  bufferedSprites_ = 0;
  gw::gfx::Device* device = gw::CurrentDevice();
  if (device == nullptr) return false;
  auto vertices = device->CreateVertexBuffer(size_t{n} * 4 * sizeof(gw::gfx::VertexPCT), gw::gfx::BufferUsage::Dynamic);
  // Six 16-bit indices per quad, so the highest vertex index, 4n - 1, has to fit in uint16_t.
  auto indices = device->CreateIndexBuffer(size_t{n} * 6, gw::gfx::BufferUsage::Static);
  if (!vertices || !indices) return false;
  auto* index = static_cast<uint16_t*>(indices->Lock());
  // A failed lock returns with the mesh still cleared, so a later EnsureBuffers tries again.
  if (index == nullptr) return false;
  for (uint32_t k = 0; k < n; ++k) {
    const auto v = static_cast<uint16_t>(4 * k);
    // E.g. k = 1 gives v = 4 and the indices 4, 5, 6, 6, 5, 7: two triangles sharing the 5–6
    // diagonal.
    const uint16_t quad[6] = {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                              static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 3)};
    std::memcpy(index + size_t{6} * k, quad, sizeof quad);
  }
  indices->Unlock();
  quads_.mesh.vertices = std::move(vertices);
  quads_.mesh.indices = std::move(indices);
  quads_.mesh.vertexCount = 4 * n;
  quads_.mesh.primitiveCount = 2 * n;
  bufferedSprites_ = n;
  return true;
}

void ParticleGeomArray::EnsureBuffers() {
  const uint32_t n = CountedSprites();
  // A failed MakeBuffers leaves vertices null, so this retries on every call until a device
  // exists; a count of 0 never builds.
  if (n != 0 && (!quads_.mesh.vertices || bufferedSprites_ != n)) MakeBuffers(n);
}

Sprite ParticleGeomArray::NewSprite() {
  Sprite s;  // direction, velocity zero; ranges (0, 1); axes along x and y
  s.aspect = spriteAspect_;
  s.position = {100, 100, 0};
  // Each sprite gets its own factor in [sizeMin, sizeMax], set before SetSize is called.
  s.sizeFactor = gw::randf(props_.sizeMin, props_.sizeMax);
  props_.SetSize(s, static_cast<float>(props_.spriteSize.Value()));
  s.activeEdge = -1;
  s.phase = 1;
  // The random sign gives about half the sprites the opposite phase direction at the same rate.
  s.phaseVelocity = props_.phaseRate * ((gw::rand() & 1) != 0 ? -1.0f : 1.0f);
  props_.SpriteColor(s);
  return s;
}

void ParticleGeomArray::OnSpriteCount(unsigned requested) {
  // A count of 0 leaves both the buffers and the sprites as they are.
  if (requested == 0) return;
  const uint32_t n = std::min<uint32_t>(requested, DS_BaseSpriteProp::kMaxSprites);
  // Buffers are rebuilt on every nonzero count, including a smaller one, while the surplus sprites
  // stay in the list.
  MakeBuffers(n);
  if (gw::SpritePictureSize().x <= 0) placedWithoutPicture_ = true;
  sprites_.reserve(n);
  // The list only grows; e.g. counts 10, then 4, then 10 keep the first 10 sprites and add none.
  while (sprites_.size() < n) {
    sprites_.push_back(NewSprite());
    props_.InitSprite(sprites_.back());
  }
}

void ParticleGeomArray::PlaceAgainOncePictureKnown() {
  // Runs at most once per flag, and it re-places every sprite, not only the new ones.
  if (!placedWithoutPicture_ || gw::SpritePictureSize().x <= 0) return;
  placedWithoutPicture_ = false;
  for (Sprite& s : sprites_) props_.InitSprite(s);
}

void ParticleGeomArray::FillVertices() {
  const uint32_t n = CountedSprites();
  // If the buffer is stale (the count changed without a successful rebuild) or there are too few
  // sprites, the fill is skipped and quadCount keeps its old value.
  if (!quads_.mesh.vertices || n == 0 || bufferedSprites_ != n || sprites_.size() < n) return;
  auto* out = static_cast<gw::gfx::VertexPCT*>(quads_.mesh.vertices->Lock());
  if (out == nullptr) return;
  const gw::Vec2 picture = gw::SpritePictureSize();
  // Without a known picture size, a fixed fallback area bounds the coverage.
  const float pictureArea = picture.x > 0 && picture.y > 0 ? picture.x * picture.y : 1920.0f * 1080.0f;
  const float coverageLimit = kMaxCoverage * pictureArea;
  float coverage = 0;
  uint32_t drawn = 0;
  const bool flipV = props_.flipVertical.Value() != 0, flipH = props_.flipHorizontal.Value() != 0;
  for (uint32_t i = 0; i < n; ++i) {
    const Sprite& s = sprites_[i];
    const D3DXVECTOR3 c0 = s.position - s.axisU * s.halfWidth - s.axisV * s.halfHeight;
    const D3DXVECTOR3 eU = s.axisU * (2 * s.halfWidth), eV = s.axisV * (2 * s.halfHeight);
    const uint32_t colour = props_.FadeColor(s.spriteColor);
    float vStart = s.vRange[0], vEnd = s.vRange[1], uStart = s.uRange[0], uEnd = s.uRange[1];
    if (flipV) std::swap(vStart, vEnd);
    if (flipH) std::swap(uStart, uEnd);
    // SheetRange receives the u range after the horizontal flip.
    SheetRange(uStart, uEnd);
    const D3DXVECTOR3 p[4] = {c0 + eV, c0, c0 + eU + eV, c0 + eU};
    const float u[4] = {uStart, uStart, uEnd, uEnd}, v[4] = {vEnd, vStart, vEnd, vStart};
    for (int k = 0; k < 4; ++k) out[4 * i + k] = {p[k].x, p[k].y, p[k].z, colour, u[k], v[k]};
    // What a quad can cost is bounded by the picture it lies on.
    const float area = std::fabs(4 * s.halfWidth * s.halfHeight);
    // A non-finite area counts as one whole picture.
    coverage += std::isfinite(area) ? std::min(area, pictureArea) : pictureArea;
    // Coverage only grows, so drawn stops at the last sprite within the limit. E.g. sprites that
    // each cover the whole picture let 64 be drawn; the 65th and all later ones are not.
    if (coverage <= coverageLimit) drawn = i + 1;
  }
  quads_.mesh.vertices->Unlock();
  // Kinds that thin out their sprites (SpriteCount below the count) draw only the first ones.
  quads_.quadCount = std::min(drawn, props_.SpriteCount());
}

bool ParticleGeomArray::CollectBounds(std::vector<gw::PictureRect>& rectangles) const {
  for (const Sprite& s : sprites_) {
    const D3DXVECTOR3 c0 = s.position - s.axisU * s.halfWidth - s.axisV * s.halfHeight;
    const D3DXVECTOR3 eU = s.axisU * (2 * s.halfWidth), eV = s.axisV * (2 * s.halfHeight);
    const D3DXVECTOR3 corners[4] = {c0, c0 + eU, c0 + eV, c0 + eU + eV};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const D3DXVECTOR3& c : corners) {
      x0 = std::min(x0, c.x);
      x1 = std::max(x1, c.x);
      y0 = std::min(y0, c.y);
      y1 = std::max(y1, c.y);
    }
    // Stored as x, y, width, height; taking min and max over all corners keeps width non-negative
    // even for a negative halfWidth. Surplus, undrawn sprites are included.
    rectangles.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  // Always answers false.
  return false;
}
