#pragma once
// One layer of particle quads: indexed quad meshes that the generator fills every frame
// and draws with one call per mesh. 16-bit indices address at most kChunkQuads quads, so
// a layer holding more is split into several meshes ("chunks") of kChunkQuads quads each;
// quad i lives in chunk i / kChunkQuads. Buffers only grow: a chunk is re-created only
// when a larger quad count needs it, and its index buffer is written once at creation.
#include <cstdint>
#include <vector>

#include "backgrounds/render_geometry.h"
#include "base/rect.h"
#include "particles/particle_quad.h"

namespace gw {

class ParticleLayer {
 public:
  // 65536 vertices: the most 16-bit indices reach.
  static constexpr uint32_t kChunkQuads = 16384;

  // Grows the meshes to hold `quadCount` quads when they hold fewer (needs the current
  // device; without one no buffer is made and locking fails); sizes the rectangles to
  // `quadCount` and makes it the count to draw.
  void Resize(uint32_t quadCount);
  // Locks every mesh that holds quads to draw; false when a mesh is missing or gives no
  // memory (nothing stays locked then).
  bool Lock();
  void Unlock();
  bool IsLocked() const { return !locked_.empty(); }
  // Copies the quad into slot `index` of the locked meshes and keeps its bounding
  // rectangle. Ignored when the layer is not locked or `index` is not below the count.
  void Write(const ParticleQuad& quad, uint32_t index);

  uint32_t Count() const { return count_; }
  uint32_t Capacity() const;
  const std::vector<PictureRect>& Rects() const { return rects_; }
  // The meshes, in quad order; mesh c holds quads c x kChunkQuads ...
  std::vector<QuadListGeometry>& Chunks() { return chunks_; }
  const std::vector<QuadListGeometry>& Chunks() const { return chunks_; }
  // Quads of chunk `c` that are drawn (the count spread over the chunks).
  uint32_t ChunkDrawCount(size_t c) const;

 private:
  std::vector<QuadListGeometry> chunks_;
  std::vector<PictureRect> rects_;
  uint32_t count_ = 0;
  std::vector<ParticleQuad*> locked_;  // one per chunk while locked
};

}  // namespace gw
