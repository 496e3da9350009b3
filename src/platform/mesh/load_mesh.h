#pragma once
// Loading an X-file mesh from bytes held in memory: the header ("xof ", version 0302 or
// 0303, format "txt ", "bin ", "tzip" or "bzip", float size 0032 or 0064), then every Mesh
// of the file, frame transforms applied, merged into one position + normal + texture mesh
// with recomputed normals and its bounding sphere.
#include <cstdint>
#include <span>

#include "base/error.h"
#include "platform/mesh/mesh_data.h"

namespace gw::mesh {

// Limits far below what the format would allow; every one of them is a clear error.
struct MeshLimits {
  size_t maxInputBytes = 64u << 20;
  size_t maxDecompressedBytes = 64u << 20;
  size_t maxTokens = 1u << 24;
  uint32_t maxTriangleCorners = 3u << 20;  // face corners summed over the file
  uint32_t maxDepth = 64;                  // nesting of objects
};

// `out` must not be null. `vertexSize` is the stride the caller wants; only 32 (position, normal, one texture
// pair) is produced. On failure answers false, leaves `out` untouched and fills `error`
// (code kE_MediaNotFound for a file that cannot be read, kE_OUTOFMEMORY when memory ran
// out) with a message that names the fault and its byte offset.
bool LoadMesh(std::span<const uint8_t> bytes, uint32_t vertexSize, MeshData* out, Error* error,
              const MeshLimits& limits = {});

}  // namespace gw::mesh
