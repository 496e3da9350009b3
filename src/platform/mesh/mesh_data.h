#pragma once
// The CPU mesh record a loaded X file becomes. The graphics layer uploads `vertices` into a
// vertex buffer (32-byte stride, position + normal + one texture set) and `indices` into a
// 16-bit index buffer drawn as a triangle list; nothing here touches a graphics API.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/math3d.h"

namespace gw::mesh {

// One vertex exactly as the vertex buffer holds it.
struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  float u = 0, v = 0;
};
static_assert(sizeof(MeshVertex) == 32, "vertex layout must match the 32-byte stride");
static_assert(offsetof(MeshVertex, normal) == 12 && offsetof(MeshVertex, u) == 24);

constexpr uint32_t kMeshVertexSize = 32;

struct MeshData {
  std::vector<MeshVertex> vertices;  // vertexCount entries
  std::vector<uint16_t> indices;     // three per face, clockwise front faces
  uint32_t vertexCount = 0;
  uint32_t faceCount = 0;
  float radius = 0;  // bounding sphere of the positions
  Vec3 centre;
};

}  // namespace gw::mesh
