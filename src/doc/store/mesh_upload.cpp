/*
 * Turns an X file's bytes into a shared MeshRecord: the mesh is parsed, rejected when it has no
 * vertices or faces, then copied into static vertex and index buffers that are locked for the
 * copy.
 */
#include "doc/store/mesh_upload.h"

#include <cstring>

#include "platform/mesh/load_mesh.h"

namespace gw::store {

std::shared_ptr<const MeshRecord> CreateMeshRecord(gfx::Device& device, std::span<const uint8_t> bytes,
                                                   uint32_t vertexSize, Error* error) {
  mesh::MeshData data;
  Error local;
  // Errors always have somewhere to go, so the steps below assign without checking for null.
  Error& err = error != nullptr ? *error : local;
  if (bytes.empty()) {
    err = {kE_MediaNotFound, "mesh: no bytes"};
    return nullptr;
  }
  if (!mesh::LoadMesh(bytes, vertexSize, &data, &err)) return nullptr;
  if (data.vertexCount == 0 || data.faceCount == 0) {
    err = {kE_MediaNotFound, "mesh: no triangles"};
    return nullptr;
  }
  auto vb = device.CreateVertexBuffer(data.vertices.size() * sizeof(mesh::MeshVertex), gfx::BufferUsage::Static);
  auto ib = device.CreateIndexBuffer(data.indices.size(), gfx::BufferUsage::Static);
  void* v = vb ? vb->Lock() : nullptr;
  void* i = ib ? ib->Lock() : nullptr;
  std::shared_ptr<MeshRecord> record;
  // A record is built only when both buffers were created and locked; otherwise it stays null.
  if (v != nullptr && i != nullptr) {
    std::memcpy(v, data.vertices.data(), data.vertices.size() * sizeof(mesh::MeshVertex));
    std::memcpy(i, data.indices.data(), data.indices.size() * sizeof(uint16_t));
    record = std::make_shared<MeshRecord>();
    record->vertexBuffer = vb;
    record->indexBuffer = ib;
    record->vertexCount = data.vertexCount;
    record->faceCount = data.faceCount;
    record->radius = data.radius;
    record->centre = data.centre;
  } else {
    err = {kE_OUTOFMEMORY, "mesh: the device could not make its buffers"};
  }
  // Each buffer locked above is unlocked, on failure too.
  if (v != nullptr) vb->Unlock();
  if (i != nullptr) ib->Unlock();
  return record;
}

}  // namespace gw::store
