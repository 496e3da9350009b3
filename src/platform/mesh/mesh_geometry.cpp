/*
 * Computes per-vertex normals and a bounding sphere for the compacted mesh. BuildMesh calls
 * ComputeNormals first, then ComputeBoundingSphere over the same vertices.
 */
#include "platform/mesh/mesh_geometry.h"

#include <algorithm>

namespace gw::mesh {

Vec3 FaceNormal(Vec3 a, Vec3 b, Vec3 c) { return Vec3Normalize(Vec3Cross(b - a, c - a)); }

void ComputeNormals(std::span<MeshVertex> vertices, std::span<const uint16_t> indices) {
  for (MeshVertex& v : vertices) v.normal = {};
  // Indices are read in triples. A trailing one or two are ignored, and a triple that names a
  // vertex past the end is skipped.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint16_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    const Vec3 n = FaceNormal(vertices[a].position, vertices[b].position, vertices[c].position);
    vertices[a].normal = vertices[a].normal + n;
    vertices[b].normal = vertices[b].normal + n;
    vertices[c].normal = vertices[c].normal + n;
  }
  // Normalising the summed unit normals averages their directions, so a large face and a small
  // face weigh the same.
  for (MeshVertex& v : vertices) v.normal = Vec3Normalize(v.normal);
}

void ComputeBoundingSphere(std::span<const MeshVertex> vertices, Vec3* centre, float* radius) {
  // Sum in double so large meshes far from the origin keep their centre.
  double sx = 0, sy = 0, sz = 0;
  for (const MeshVertex& v : vertices) {
    sx += v.position.x;
    sy += v.position.y;
    sz += v.position.z;
  }
  Vec3 c;
  if (!vertices.empty()) {
    const double n = static_cast<double>(vertices.size());
    c = {static_cast<float>(sx / n), static_cast<float>(sy / n), static_cast<float>(sz / n)};
  }
  float r = 0;
  // Example: positions (0, 0, 0) and (2, 0, 0) give centre (1, 0, 0) and radius 1. Because the
  // centre is the average, the radius can be larger than the smallest enclosing sphere's.
  for (const MeshVertex& v : vertices) r = std::max(r, Vec3Length(v.position - c));
  *centre = c;
  *radius = r;
}

}  // namespace gw::mesh
