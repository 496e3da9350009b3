// Feeds arbitrary bytes to the X-file mesh loader: it must answer a mesh or an error,
// never crash, hang or allocate without bound. A loaded mesh must be self-consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/mesh/load_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gw::mesh::MeshData mesh;
  gw::Error error;
  if (!gw::mesh::LoadMesh({data, size}, 32, &mesh, &error)) {
    if (error.message.empty()) std::abort();
    return 0;
  }
  if (mesh.vertexCount != mesh.vertices.size() || mesh.faceCount * 3 != mesh.indices.size() ||
      mesh.faceCount == 0 || mesh.vertexCount > 65535) {
    std::abort();
  }
  for (uint16_t i : mesh.indices) {
    if (i >= mesh.vertexCount) std::abort();
  }
  return 0;
}
