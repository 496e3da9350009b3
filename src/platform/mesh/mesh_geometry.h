#pragma once
// Geometry helpers over the 32-byte vertex record.
#include <cstdint>
#include <span>

#include "platform/mesh/mesh_data.h"

namespace gw::mesh {

// Face normal of a clockwise-wound front face in the left-handed system:
// normalize(cross(b - a, c - a)); a degenerate face gives the zero vector.
Vec3 FaceNormal(Vec3 a, Vec3 b, Vec3 c);

// Vertex normals without adjacency: each vertex gets the normalised sum of the unit face
// normals of the triangles that use it (every triangle counts once, whatever its area).
// A vertex no triangle uses, or whose faces cancel, gets the zero vector.
void ComputeNormals(std::span<MeshVertex> vertices, std::span<const uint16_t> indices);

// Bounding sphere: the centre is the average of the positions, the radius the largest
// distance from it. No vertices give centre 0 and radius 0.
void ComputeBoundingSphere(std::span<const MeshVertex> vertices, Vec3* centre, float* radius);

}  // namespace gw::mesh
