#pragma once
// A mesh as the store keeps it: the loaded X file uploaded into the device's buffers
// (32-byte vertices: position, normal, one texture pair; 16-bit indices, a triangle list),
// with its bounding sphere. Shared by every object that uses the same mesh key.
#include <cstdint>

#include "platform/gfx/resources.h"
#include "platform/math/math3d.h"

struct MeshRecord {
  gw::gfx::VertexBufferPtr vertexBuffer;
  gw::gfx::IndexBufferPtr indexBuffer;
  uint32_t vertexCount = 0;
  uint32_t faceCount = 0;  // triangles; the index buffer holds three indices per face
  float radius = 0;
  gw::Vec3 centre;
};
