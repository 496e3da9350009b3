#pragma once
// An X-file mesh held in memory made into device buffers: the store's meshes and the
// drifting meshes' shared cache both build their records here.
#include <cstdint>
#include <memory>
#include <span>

#include "base/error.h"
#include "doc/store/mesh_record.h"
#include "platform/gfx/device.h"

namespace gw::store {

// Loads the X file (refusing malformed, huge or empty meshes with a message in `error`,
// which may be null) and uploads its vertices (`vertexSize` 32) and 16-bit indices.
// Null on any failure: the callers draw nothing with it.
std::shared_ptr<const MeshRecord> CreateMeshRecord(gfx::Device& device, std::span<const uint8_t> bytes,
                                                   uint32_t vertexSize, Error* error);

}  // namespace gw::store
