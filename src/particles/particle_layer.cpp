/*
 * Builds and fills the chunked quad meshes of a particle layer. Resize grows the chunks to the
 * quad count, Lock maps every chunk that holds quads to draw, Write stores a quad into its chunk
 * slot and records its bounding rectangle, and Unlock releases the mappings. Resize and Lock
 * unlock first, so buffers are never replaced or locked twice while mapped.
 */
#include "particles/particle_layer.h"

#include <algorithm>
#include <cstring>

#include "backgrounds/current_device.h"
#include "platform/gfx/device.h"

namespace gw {

namespace {

// Vertex and index buffers for `quads` quads; the indices 4i, 4i+1, 4i+2, 4i+2, 4i+1,
// 4i+3 per quad are written here, once.
bool MakeChunk(gfx::Device& device, uint32_t quads, QuadListGeometry& out) {
  auto vertices = device.CreateVertexBuffer(size_t{quads} * sizeof(ParticleQuad), gfx::BufferUsage::Dynamic);
  auto indices = device.CreateIndexBuffer(size_t{quads} * 6, gfx::BufferUsage::Static);
  if (!vertices || !indices) return false;
  auto* index = static_cast<uint16_t*>(indices->Lock());
  if (index == nullptr) return false;
  for (uint32_t i = 0; i < quads; ++i) {
    // For quad 2, v = 8 gives indices 8, 9, 10, 10, 9, 11: two triangles sharing the 9-10 edge.
    // With at most 16384 quads, 4i + 3 reaches 65535 and still fits in 16 bits.
    const auto v = static_cast<uint16_t>(4 * i);
    const uint16_t quad[6] = {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                              static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 1),
                              static_cast<uint16_t>(v + 3)};
    std::memcpy(index + 6 * size_t{i}, quad, sizeof quad);
  }
  indices->Unlock();
  out.mesh.vertices = std::move(vertices);
  out.mesh.indices = std::move(indices);
  out.mesh.format = gfx::kVertexPCT;
  out.mesh.primitive = gfx::PrimitiveType::TriangleList;
  out.mesh.vertexCount = quads * 4;
  out.mesh.primitiveCount = quads * 2;
  out.quadCount = quads;
  return true;
}

}  // namespace

uint32_t ParticleLayer::Capacity() const {
  uint32_t total = 0;
  for (const auto& c : chunks_) total += c.quadCount;
  return total;
}

uint32_t ParticleLayer::ChunkDrawCount(size_t c) const {
  const uint64_t first = uint64_t{c} * kChunkQuads;
  if (c >= chunks_.size() || first >= count_) return 0;
  // With a count of 20000, chunk 0 draws 16384, chunk 1 draws 3616 and chunk 2 draws 0; a chunk
  // smaller than its share draws only what it holds.
  return static_cast<uint32_t>(std::min<uint64_t>({count_ - first, kChunkQuads, chunks_[c].quadCount}));
}

void ParticleLayer::Resize(uint32_t quadCount) {
  Unlock();
  const size_t needed = (size_t{quadCount} + kChunkQuads - 1) / kChunkQuads;
  if (gfx::Device* device = CurrentDevice()) {
    if (chunks_.size() < needed) chunks_.resize(needed);
    for (size_t c = 0; c < needed; ++c) {
      // Only the last chunk can want fewer than kChunkQuads: for 20000 quads needed is 2 and chunk
      // 1 wants 3616.
      const uint32_t want = std::min<uint32_t>(kChunkQuads, quadCount - static_cast<uint32_t>(c) * kChunkQuads);
      // A chunk already holding enough quads is kept, so buffers only grow; chunks past needed are
      // never removed.
      if (chunks_[c].mesh.vertices && chunks_[c].quadCount >= want) continue;
      QuadListGeometry fresh;
      if (MakeChunk(*device, want, fresh)) {
        chunks_[c] = std::move(fresh);
      } else {
        chunks_[c] = {};  // no buffer: this frame's fill writes nothing
      }
    }
  }
  rects_.resize(quadCount);
  count_ = quadCount;
}

bool ParticleLayer::Lock() {
  Unlock();
  const size_t needed = (size_t{count_} + kChunkQuads - 1) / kChunkQuads;
  if (chunks_.size() < needed) return false;
  locked_.assign(needed, nullptr);
  for (size_t c = 0; c < needed; ++c) {
    const auto& vb = chunks_[c].mesh.vertices;
    void* memory = vb ? vb->Lock() : nullptr;
    if (memory == nullptr) {
      Unlock();
      return false;
    }
    locked_[c] = static_cast<ParticleQuad*>(memory);
  }
  // A layer with nothing to draw locks nothing but may still be "written" (not at all).
  if (needed == 0) locked_.push_back(nullptr);
  return true;
}

void ParticleLayer::Unlock() {
  for (size_t c = 0; c < locked_.size(); ++c) {
    if (locked_[c] != nullptr) chunks_[c].mesh.vertices->Unlock();
  }
  locked_.clear();
}

void ParticleLayer::Write(const ParticleQuad& quad, uint32_t index) {
  if (index >= count_) return;
  const size_t c = index / kChunkQuads;
  if (c >= locked_.size() || locked_[c] == nullptr) return;
  locked_[c][index % kChunkQuads] = quad;
  float minX = quad.v[0].x, maxX = minX, minY = quad.v[0].y, maxY = minY;
  for (const auto& v : quad.v) {
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
  }
  // The axis-aligned box around all four corners, so a turned quad gets the rectangle that
  // encloses it.
  rects_[index] = {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace gw
